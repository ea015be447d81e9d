// SPDX-License-Identifier: MIT
// The main window's side of the engine: what it shows when the engine reports, STOP and its
// quiz, the status text, the title's notes, and the settings and About commands.
#include "app/AlarmDlg.h"

#include "alarm/StatusText.h"
#include "base/DialogResult.h"
#include "config/AlarmConfig.h"
#include "ui/AboutDlg.h"
#include "ui/ColorStatic.h"
#include "ui/MessageBox.h"
#include "ui/OpenBoxes.h"
#include "ui/SettingDlg.h"
#include "ui/StopQuizDlg.h"

#include <QApplication>
#include <QPushButton>

void CAlarmDlg::connectEngine()
{
    connect(&m_engine, &AlarmEngine::clockChanged, this,
            [this](const LocalTime& now) { m_stClock->setText(FormatClockText(now)); });
    connect(&m_engine, &AlarmEngine::suspendCountdownChanged, this, [this](int minutes) {
        m_stSuspendCountdown->setText(minutes == AlarmEngine::kCountdownOff
                                          ? QStringLiteral("OFF")
                                          : QString::asprintf("%d", minutes) + QStringLiteral("分後"));
    });
    connect(&m_engine, &AlarmEngine::nextAlarmChanged, this, [this](const NextAlarm& next) {
        m_stAlarmTime->setText(FormatAlarmText(next.wday, next.hour, next.minute));
    });
    connect(&m_engine, &AlarmEngine::ringingStarted, this, &CAlarmDlg::onRingingStarted);
    connect(&m_engine, &AlarmEngine::ringingStopped, this, &CAlarmDlg::onRingingStopped);
    connect(&m_engine, &AlarmEngine::snoozeStarted, this, &CAlarmDlg::onSnoozeStarted);
    connect(&m_engine, &AlarmEngine::snoozeEnded, this, &CAlarmDlg::onSnoozeEnded);
    connect(&m_engine, &AlarmEngine::standbyFailed, this, [this](const QString& text, const QString& caption) {
        MessageBox::show(this, text, caption, MessageBoxRequest::Ok, MessageBoxRequest::Warning);
    });
    connect(&m_engine, &AlarmEngine::unexpectedTimer, this, &CAlarmDlg::onUnexpectedTimer);
    connect(&m_engine, &AlarmEngine::playerUnavailable, this, &CAlarmDlg::OnPlayerUnavailable);
}

void CAlarmDlg::onRingingStarted(bool snoozeShown)
{
    if (snoozeShown)
        m_btnSnooze->show();
    m_btnStop->show();
    ShowIdleControls(false);
    // Every box of the program open now closes as its close box would (the settings' test
    // stops, their edits go), so that STOP and SNOOZE can be pressed at once. Queued: the tick
    // may run inside one of their loops.
    QMetaObject::invokeMethod(
        this,
        [this, boxes = OpenBoxes(this)] {
            CloseBoxes(boxes);
            if (m_engine.ringing())
                ComeToUser();
        },
        Qt::QueuedConnection);
}

void CAlarmDlg::onRingingStopped()
{
    m_btnSnooze->hide();
    m_btnStop->hide();
    ShowIdleControls(true);
    m_title.snoozeOver();
    RefreshTitle();
    // Back to the ordinary stacking, unless a drag has put it above the others for good.
    KeepAboveOthers(m_bStaysOnTop);
}

void CAlarmDlg::onSnoozeStarted(ClockMinute resumesAt)
{
    m_title.snoozeUntil(resumesAt);
    RefreshTitle();
}

void CAlarmDlg::onSnoozeEnded()
{
    m_title.snoozeOver();
    RefreshTitle();
    ComeToUser();
}

bool CAlarmDlg::snoozeOffered() const
{
    return !m_btnSnooze->isHidden();
}

void CAlarmDlg::ComeToUser()
{
    KeepAboveOthers(true);
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    // Before the focus comes: the task bar marks a window that is not active.
    QApplication::alert(this);
    activateWindow();
}

void CAlarmDlg::onUnexpectedTimer(int id)
{
    MessageBox::show(this, QStringLiteral("予期しないエラーが発生しました。エラーID = %1").arg(id));
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void CAlarmDlg::OnStop()
{
    if (!m_engine.stopNeedsQuiz()) {
        m_engine.StopAlarm();
        return;
    }
    CStopQuizDlg quiz(m_services.engine.clock, this);
    if (quiz.DoModal() == IDOK && m_engine.ringing())
        m_engine.StopAlarm();
}

void CAlarmDlg::ShowSongList()
{
    m_stStatus->setText(SongListText(m_services.engine.config));
}

void CAlarmDlg::ShowLaunchTarget()
{
    m_stStatus->setText(LaunchTargetText(m_services.engine.config));
}

void CAlarmDlg::RefreshStatusText()
{
    if (m_services.engine.config.m_bLaunchMode != 0)
        ShowLaunchTarget();
    else
        ShowSongList();
}

void CAlarmDlg::OnPlayerUnavailable(const QString& reason)
{
    Q_UNUSED(reason); // the loader has logged it
    m_title.add(WindowTitle::Note::PlayerUnavailable);
    RefreshTitle();
}

void CAlarmDlg::OnOtherCopyUnanswered()
{
    m_title.add(WindowTitle::Note::OtherCopyUnanswered);
    RefreshTitle();
}

void CAlarmDlg::RefreshTitle()
{
    setWindowTitle(m_title.text());
}

void CAlarmDlg::OnSettings()
{
    CSettingDlg dialog(m_services.engine.config, m_services.engine.players, m_services.engine.shell, this);
    // The launch-target dialog inside may set keys even when this one is cancelled; they are
    // shown after the next applied one.
    if (dialog.DoModal() == IDOK)
        RefreshChangedSettings();
}

void CAlarmDlg::RefreshChangedSettings()
{
    // Apply sets every key of the dialog, changed or not, so both are refreshed after it.
    const ShownSettings::Stale stale = m_shown.take();
    if (stale.schedule)
        m_engine.ComputeNextAlarm();
    if (stale.status)
        RefreshStatusText();
}

void CAlarmDlg::OnAbout()
{
    CAboutDlg about(m_services.engine.shell, this);
    about.DoModal();
}
