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
#include "ui/SettingDlg.h"
#include "ui/StopQuizDlg.h"

#include <QPushButton>

#include <algorithm>

namespace {

// The keys the next alarm is computed from.
constexpr SettingId kScheduleKeys[] = {
    SettingId::SundayHour,   SettingId::MondayHour,     SettingId::TuesdayHour,     SettingId::WednesdayHour,
    SettingId::ThursdayHour, SettingId::FridayHour,     SettingId::SaturdayHour,    SettingId::SundayMinute,
    SettingId::MondayMinute, SettingId::TuesdayMinute,  SettingId::WednesdayMinute, SettingId::ThursdayMinute,
    SettingId::FridayMinute, SettingId::SaturdayMinute,
};
// The keys the status text is written from: what the alarm plays or opens.
constexpr SettingId kStatusKeys[] = {
    SettingId::LaunchMode,     SettingId::Music1On,     SettingId::Music2On, SettingId::Music3On,
    SettingId::Music1,         SettingId::Music2,       SettingId::Music3,   SettingId::NewsIndex,
    SettingId::ManualTargetOn, SettingId::ManualTarget,
};

// Added to the window's title, where it covers none of the window's own texts and is seen
// on the task bar as well.
constexpr char kPlayerUnavailableSuffix[] = "（音声読込不可・ベル鳴動）";
// Beside a copy that holds the folder but does not answer: two alarm clocks may ring.
constexpr char kOtherCopyUnansweredSuffix[] = "（別のKorvalenが応答なし・二重起動）";

} // namespace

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
    // An open settings dialog closes as its close box would: its test stops, its edits go.
    if (m_pSettingDlg)
        QMetaObject::invokeMethod(m_pSettingDlg.data(), &QWidget::close, Qt::QueuedConnection);
}

void CAlarmDlg::onRingingStopped()
{
    m_btnSnooze->hide();
    m_btnStop->hide();
    ShowIdleControls(true);
}

void CAlarmDlg::onUnexpectedTimer(int id)
{
    MessageBox::show(this, QStringLiteral("予期しないエラーが発生しました。エラーID = %1").arg(id));
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void CAlarmDlg::OnStop()
{
    if (!m_engine.stopNeedsQuiz()) {
        StopAlarm();
        return;
    }
    CStopQuizDlg quiz(m_services.clock, this);
    if (quiz.DoModal() == IDOK && m_engine.ringing())
        StopAlarm();
}

void CAlarmDlg::ShowSongList()
{
    m_stStatus->setText(SongListText(m_services.config));
}

void CAlarmDlg::ShowLaunchTarget()
{
    m_stStatus->setText(LaunchTargetText(m_services.config));
}

void CAlarmDlg::refreshStatusText()
{
    if (m_services.config.m_bLaunchMode != 0)
        ShowLaunchTarget();
    else
        ShowSongList();
}

void CAlarmDlg::OnPlayerUnavailable(const QString& reason)
{
    Q_UNUSED(reason); // the loader has logged it
    AddTitleNote(m_bPlayerUnavailable, kPlayerUnavailableSuffix);
}

void CAlarmDlg::OnOtherCopyUnanswered()
{
    AddTitleNote(m_bOtherCopyUnanswered, kOtherCopyUnansweredSuffix);
}

void CAlarmDlg::AddTitleNote(bool& noted, const char* note)
{
    if (noted)
        return;
    noted = true;
    setWindowTitle(windowTitle() + QString::fromUtf8(note));
}

void CAlarmDlg::OnSettings()
{
    CSettingDlg dialog(m_services.config, m_services.players, m_services.shell, this);
    setSettingDialog(&dialog);
    // The launch-target dialog inside may set keys even when this one is cancelled; they are
    // shown after the next applied one.
    if (dialog.DoModal() == IDOK)
        RefreshChangedSettings();
    setSettingDialog(nullptr);
}

void CAlarmDlg::OnSettingChanged(SettingId id)
{
    if (std::ranges::find(kScheduleKeys, id) != std::end(kScheduleKeys))
        m_bScheduleStale = true;
    if (std::ranges::find(kStatusKeys, id) != std::end(kStatusKeys))
        m_bStatusStale = true;
}

void CAlarmDlg::RefreshChangedSettings()
{
    // Apply sets every key of the dialog, changed or not, so both are refreshed after it.
    if (m_bScheduleStale)
        ComputeNextAlarm();
    if (m_bStatusStale)
        refreshStatusText();
    m_bScheduleStale = false;
    m_bStatusStale = false;
}

void CAlarmDlg::OnAbout()
{
    CAboutDlg about(m_services.shell, this);
    about.DoModal();
}
