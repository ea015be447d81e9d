// SPDX-License-Identifier: MIT
// The standby: the right to suspend, the wake-up armed before the next alarm, the suspend
// itself, the delayed standby with its countdown, staying awake after any resume, and what
// the user is told when a standby cannot happen.
#pragma once

#include "base/Clock.h"
#include "power/PowerArithmetic.h"

#include <QObject>
#include <QString>

#include <functional>

class CAlarmConfig;
class PowerBackend;
class WindowTimers;
enum class WakeUpError;

class Standby : public QObject {
    Q_OBJECT
public:
    // The suspend countdown when no standby is pending.
    static constexpr int kCountdownOff = -1;

    // alarmTime: the clock time of the next alarm, the wake-up's reference. alarmActive: an
    // alarm is on now (one that starts while the back end is asked wins over the standby).
    // power null: the machine cannot be suspended from here. The delay runs on timers'
    // IDT_SUSPEND.
    Standby(CAlarmConfig& config, Clock& clock, PowerBackend* power, WindowTimers& timers,
            std::function<ClockMinute()> alarmTime, std::function<bool()> alarmActive, QObject* parent = nullptr);

    // The delayed standby: due the given time from now, its clock minute counted down on each tick.
    void ArmSuspendDelay(int hours, int minutes);
    void CancelSuspendDelay();
    void OnSuspendTimer();
    // Whole minutes from the clock time now to the delayed standby, or kCountdownOff.
    int countdownMinutes(const LocalTime& now) const;
    // Both standby paths: suspends when the right to is given, and says why not otherwise.
    void SuspendIfPermitted();
    // Whether a standby could happen now (the right to suspend, a wake-up that can be armed),
    // asked when a delay is chosen; says why not as the standby itself would. Nothing stays armed.
    bool standbyPossible();
    // Whether this program may suspend the machine (PowerBackend::canSuspend's answer).
    int EnableShutdownPrivilege();
    // Arms the wake-up before the next alarm and suspends; 1 once resumed, else 0 (too near
    // the alarm, or what went wrong is told through standbyFailed).
    int SuspendWithWakeUp();
    // After any resume the machine stays awake while the program runs.
    void OnPowerBroadcast(int event);
    // Starts watching for resumes; the window asks for it once it is shown.
    void watchResumes();
    // The alarm is over: what kept the machine from going back to sleep before it is let go.
    void alarmEnded();

    int suspendPending() const { return m_bSuspendPending; }
    int suspendHour() const { return m_nSuspendHour; }
    int suspendMinute() const { return m_nSuspendMinute; }

Q_SIGNALS:
    // A standby did not happen: the message for the user and its caption (empty: the program's).
    void standbyFailed(const QString& text, const QString& caption);
    // The machine has resumed, whoever suspended it; emitted before it is kept awake.
    void resumed();

private:
    void refuseStandby(const QString& text, const QString& caption);
    void refuseWakeUp(WakeUpError error, const QString& detail);
    bool standbyPermitted();

    CAlarmConfig& m_config;
    Clock& m_clock;
    PowerBackend* m_power;
    WindowTimers& m_timers;
    std::function<ClockMinute()> m_alarmTime;
    std::function<bool()> m_alarmActive;
    bool m_bSuspending = false; // a suspend waits for the resume; the window's loop goes on
    int m_bSuspendPending = 0;
    int m_nSuspendHour = 0;
    int m_nSuspendMinute = 0;
};
