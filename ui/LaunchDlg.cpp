// SPDX-License-Identifier: MIT
// The launch-target dialog: shows and stores the news index, the manual switch and the address.
#include "ui/LaunchDlg.h"

#include "base/DialogResult.h"
#include "config/AlarmConfig.h"
#include "platform/ShellOpen.h"
#include "res/NewsList.h"
#include "ui/FileChoices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

CLaunchDlg::CLaunchDlg(CAlarmConfig& config, ShellOpen& shell, QWidget* parent)
    : CTemplateDialog(parent)
    , m_config(config)
    , m_shell(shell)
{
    m_btnManual = control<QCheckBox>(LaunchTargetId::ManualCheck);
    m_editAddress = control<QLineEdit>(LaunchTargetId::AddressBox);
    m_cbNewsList = control<QComboBox>(LaunchTargetId::NewsList);
    connect(m_btnManual, &QCheckBox::clicked, this, &CLaunchDlg::OnManualCheck);
    connect(control<QPushButton>(LaunchTargetId::TestButton), &QPushButton::clicked, this, &CLaunchDlg::OnTestTarget);
    connect(control<QPushButton>(LaunchTargetId::BrowseButton), &QPushButton::clicked, this,
            &CLaunchDlg::OnBrowseTarget);
    OnInitDialog();
}

int CLaunchDlg::exec()
{
    return QDialog::exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CLaunchDlg::OnInitDialog()
{
    // Inserted by position: the list position is the stored news index.
    const int count = NewsPageCount();
    for (int i = 0; i < count; ++i)
        m_cbNewsList->insertItem(i, QString::fromUtf8(NewsList[i].name));
    const int newsIndex = m_config.integer(SettingId::NewsIndex);
    if (newsIndex < 0 || newsIndex >= count)
        m_config.setInteger(SettingId::NewsIndex, 0);
    m_cbNewsList->setCurrentIndex(m_config.integer(SettingId::NewsIndex));
    m_btnManual->setChecked(m_config.integer(SettingId::ManualTargetOn) == 1);
    m_editAddress->setText(QString::fromStdString(m_config.text(SettingId::ManualTarget)));
    applyEnablingRule();
    control<QPushButton>(LaunchTargetId::ApplyButton)->setFocus(Qt::OtherFocusReason);
}

void CLaunchDlg::applyEnablingRule()
{
    const bool manual = m_btnManual->isChecked();
    m_cbNewsList->setEnabled(!manual);
    m_editAddress->setEnabled(manual);
}

void CLaunchDlg::OnManualCheck()
{
    applyEnablingRule();
}

void CLaunchDlg::OnOK()
{
    m_config.setInteger(SettingId::NewsIndex, m_cbNewsList->currentIndex());
    m_config.setInteger(SettingId::ManualTargetOn, m_btnManual->isChecked() ? 1 : 0);
    // As typed, blanks included, even from the disabled box.
    m_config.setText(SettingId::ManualTarget, m_editAddress->text().toStdString());
    accept();
}

void CLaunchDlg::OnTestTarget()
{
    // What the dialog shows now, applied or not.
    if (m_btnManual->isChecked())
        m_shell.open(QString(), m_editAddress->text());
    else
        m_shell.open(QStringLiteral("open"), QString::fromUtf8(NewsPage(m_cbNewsList->currentIndex()).url));
}

void CLaunchDlg::OnBrowseTarget()
{
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    SetFileChoices(dialog, {AllFilesChoice()});
    // The read-only switch of the window system's dialog has no counterpart here.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The switch is left alone: a disabled address box takes the path as well.
    m_editAddress->setText(dialog.selectedFiles().constFirst());
}
