// The main window's clock tick, schedule and ringing alarm: the alarm state machine.
#include "app/AlarmDlg.h"

#include "base/DialogResult.h"
#include "config/AlarmConfig.h"
#include "config/SettingChoices.h"
#include "power/PowerArithmetic.h"
#include "ui/ColorStatic.h"
#include "ui/MessageBox.h"
#include "ui/StopQuizDlg.h"

#include <QPushButton>

namespace {

// Length of a snooze pause for a stored interval index; one outside the list is repaired as
// a stored one would be.
int SnoozeIntervalMs(int index)
{
    const int repaired = settingKey(SettingId::SnoozeInterval).repaired(index);
    return settingChoiceAt(kSnoozeIntervalChoices, repaired)->value * 60000;
}

// The snoozes allowed for a stored count index; 0 (none outside the list, and the last
// item) means no limit.
int SnoozeLimit(int index)
{
    const SettingChoice* choice = settingChoiceAt(kSnoozeCountChoices, index);
    return choice ? choice->value : kUnlimitedSnoozes;
}

} // namespace

LocalTime CAlarmDlg::UpdateClock()
{
    const LocalTime t = m_services.clock.localTime();
    m_stClock->setText(FormatClockText(t));
    return t;
}

void CAlarmDlg::ComputeNextAlarm()
{
    const LocalTime t = m_services.clock.localTime();
    resetVolumeControl();
    m_nRingTick = 0;
    NextAlarm next = ComputeNextAlarmFrom(m_services.config.m_day, t);
    if (m_bAlarmRung) {
        // The alarm that has just rung, or just launched its target, is over.
        next = NextAlarmAfterRung(m_services.config.m_day, next, m_rungAlarm);
        m_bAlarmRung = false;
    }
    m_nAlarmWday = next.wday;
    m_nAlarmHour = next.hour;
    m_nAlarmMinute = next.minute;
    m_nAlarmDay = next.dayNumber;
    m_bSoundPrepared = false;
    m_stAlarmTime->setText(FormatAlarmText(m_nAlarmWday, m_nAlarmHour, m_nAlarmMinute));
}

void CAlarmDlg::OnTimer(int id)
{
    switch (id) {
    case IDT_CLOCK: {
        const LocalTime t = UpdateClock();
        if (m_bSuspendPending == 1) {
            const int minutes = SuspendCountdownMinutes({m_nSuspendHour, m_nSuspendMinute}, t.hour, t.minute);
            m_stSuspendCountdown->setText(QString::asprintf("%d", minutes) + QStringLiteral("分後"));
        } else {
            m_stSuspendCountdown->setText(QStringLiteral("OFF"));
        }
        if (m_bRinging == 1) {
            RingingTick();
            return;
        }
        // A record whose minute went by without ringing (the computer slept, or the
        // thread was held up) would otherwise wait a whole week: move on to the next one.
        if (IsAlarmPassed(nextAlarm(), t))
            ComputeNextAlarm();
        if (!IsAlarmDue(nextAlarm(), t)) {
            PrepareAlarmSound(t);
            return;
        }
        m_rungAlarm = nextAlarm();
        m_bAlarmRung = true;
        if (m_services.config.m_bLaunchMode != 0) {
            LaunchWakeupTarget();
            ComputeNextAlarm();
            return;
        }
        m_bRinging = 1;
        StartAlarm();
        return;
    }
    case IDT_SNOOZE:
        m_timers.KillTimer(IDT_SNOOZE);
        m_bSnoozing = 0;
        PlayNextSong();
        ++m_nSnoozeCount;
        return;
    case IDT_SUSPEND: OnSuspendTimer(); return;
    default:
        m_timers.KillTimer(IDT_CLOCK);
        MessageBox::show(this, QStringLiteral("予期しないエラーが発生しました。エラーID = %1").arg(id));
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
}

void CAlarmDlg::RingingTick()
{
    const int k = ++m_nRingTick;
    const int maxVolume = m_services.config.m_nMaxVolume;
    if (m_services.config.m_bVolumeRamp == 1) {
        if (k == 1) {
            readVolume();
            setVolume(static_cast<unsigned>(maxVolume * 50 / 100));
        } else if (k == 15) {
            setVolume(static_cast<unsigned>(maxVolume * 75 / 100));
        } else if (k == 30) {
            setVolume(static_cast<unsigned>(maxVolume));
        }
    } else if (k == 1) {
        readVolume();
        setVolume(static_cast<unsigned>(maxVolume));
    }
}

// The volume's tasks run in the order they are posted: a restore always follows the read
// and the steps of its alarm. The runner keeps its own copy of the volume read, so a STOP
// that comes before the read's answer reached the window still puts that volume back.

void CAlarmDlg::readVolume()
{
    m_services.volumeRunner.post([this] {
        unsigned percent = 0;
        if (!m_volume.GetMasterVolume(percent))
            return; // a failed read leaves the saved volume as it was
        m_nVolumeRead = percent;
        m_bVolumeRead = true;
        // Queued when read on the worker; at once when read on the window's own thread.
        QMetaObject::invokeMethod(
            this, [this, percent] { m_nSavedVolume = static_cast<int>(percent); }, Qt::AutoConnection);
    });
}

void CAlarmDlg::setVolume(unsigned percent)
{
    m_services.volumeRunner.post([this, percent] { m_volume.SetMasterVolume(percent); });
}

void CAlarmDlg::restoreVolume()
{
    // Put back only a volume read during this alarm; without one the volume stays as it is.
    m_services.volumeRunner.post([this] {
        if (m_bVolumeRead)
            m_volume.SetMasterVolume(m_nVolumeRead);
        m_bVolumeRead = false;
    });
}

void CAlarmDlg::resetVolumeControl()
{
    m_services.volumeRunner.post([this] { m_volume.ResetVolumeControl(); });
}

void CAlarmDlg::StartAlarm()
{
    if (m_services.config.m_bSnooze == 1)
        m_btnSnooze->show();
    m_btnStop->show();
    m_bSnoozing = 0;
    m_nSnoozeCount = 0;
    ShowIdleControls(false);
    // An open settings dialog closes as its close box would: its test stops, its edits go.
    if (m_pSettingDlg)
        QMetaObject::invokeMethod(m_pSettingDlg.data(), &QWidget::close, Qt::QueuedConnection);
    BuildSongMask();
    PlayNextSong();
}

void CAlarmDlg::OnSnooze()
{
    if (m_bSnoozing == 0) {
        const int limit = SnoozeLimit(m_services.config.m_nSnoozeLimit);
        if (limit != kUnlimitedSnoozes && m_nSnoozeCount == limit) {
            StopAlarm();
            return;
        }
        StopPlayer(m_hMciWnd);
        m_rotation.RestartRotation();
        m_bSnoozing = 1;
    }
    m_timers.SetTimer(IDT_SNOOZE, SnoozeIntervalMs(m_services.config.m_nSnoozeInterval));
}

void CAlarmDlg::OnStop()
{
    if (m_services.config.m_bStopQuiz != 1) {
        StopAlarm();
        return;
    }
    CStopQuizDlg quiz(m_services.clock, this);
    if (quiz.DoModal() == IDOK && m_bRinging)
        StopAlarm();
}

void CAlarmDlg::StopAlarm()
{
    m_bRinging = 0;
    m_btnSnooze->hide();
    m_btnStop->hide();
    ShowIdleControls(true);
    StopPlayer(m_hMciWnd);
    m_timers.KillTimer(IDT_SNOOZE);
    restoreVolume();
    ComputeNextAlarm();
    m_bSnoozing = 0;
}
