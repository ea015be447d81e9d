// SPDX-License-Identifier: MIT
// The suspend-delay dialog: shows the last delay and accepts only a valid new one.
#include "ui/SuspendDlg.h"

#include "base/LeadingNumber.h"
#include "ui/MessageBox.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

constexpr int kMaxHours = 24;
constexpr int kMaxMinutes = 1440;
constexpr double kSmallestPointSize = 6.0;
constexpr int kUnbounded = 10000;

} // namespace

CSuspendDlg::CSuspendDlg(QWidget* parent)
    : CTemplateDialog(parent)
{
    m_editMinutes = control<QLineEdit>(SuspendDelayId::Minutes);
    m_editHours = control<QLineEdit>(SuspendDelayId::Hours);
    FitNotes();
}

void CSuspendDlg::FitNotes()
{
    // Our dialog face is wider than the one the dialog was laid out for: a one-line note that
    // would otherwise wrap out of its control is set a little smaller.
    const auto overflows = [](const QLabel& label, const QFont& font) {
        const QRect area = label.contentsRect();
        const QRect needed =
            QFontMetrics(font).boundingRect(QRect(0, 0, area.width(), kUnbounded),
                                            static_cast<int>(label.alignment()) | Qt::TextWordWrap, label.text());
        return needed.width() > area.width() || needed.height() > area.height();
    };
    for (QLabel* label : findChildren<QLabel*>()) {
        QFont font = label->font();
        while (overflows(*label, font) && font.pointSizeF() > kSmallestPointSize)
            font.setPointSizeF(font.pointSizeF() - 0.5);
        label->setFont(font);
    }
}

void CSuspendDlg::SetDelay(int hours, int minutes)
{
    m_nHours = hours;
    m_nMinutes = minutes;
}

void CSuspendDlg::showEvent(QShowEvent* event)
{
    // Only an opening the program caused fills the boxes; a restore keeps what was typed.
    if (!event->spontaneous())
        OnInitDialog();
    QDialog::showEvent(event);
}

void CSuspendDlg::OnInitDialog()
{
    m_editHours->setText(QString::asprintf("%d", m_nHours));
    m_editMinutes->setText(QString::asprintf("%d", m_nMinutes));
    control<QPushButton>(SuspendDelayId::OkButton)->setFocus(Qt::OtherFocusReason);
}

void CSuspendDlg::OnOK()
{
    const QString badTime = QStringLiteral("入力された時間が不正です");
    const QString badMinutes = QStringLiteral("入力された分数が不正です");
    // The checks run in this order and only the first failing one is reported; the dialog
    // stays open with the text as typed.
    const QString hoursText = m_editHours->text();
    if (hoursText.isEmpty()) {
        MessageBox::show(this, badTime);
        return;
    }
    const int hours = leadingNumber(hoursText);
    if (hours < 0 || hours > kMaxHours) {
        MessageBox::show(this, badTime);
        return;
    }
    const QString minutesText = m_editMinutes->text();
    if (minutesText.isEmpty()) {
        MessageBox::show(this, badTime);
        return;
    }
    const int minutes = leadingNumber(minutesText);
    if (minutes < 0 || minutes > kMaxMinutes) {
        MessageBox::show(this, badMinutes);
        return;
    }
    if (hours * 60 + minutes > kMaxMinutes) {
        MessageBox::show(this, badMinutes);
        return;
    }
    if (hours == 0 && minutes < 1) {
        MessageBox::show(this, QStringLiteral("最低でも1分以上を入力してください。"));
        return;
    }
    m_nHours = hours;
    m_nMinutes = minutes;
    accept();
}
