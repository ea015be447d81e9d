// SPDX-License-Identifier: MIT
// The standby: the right to suspend, the wake-up armed before the next alarm, the suspend
// itself, the delay before it, and staying awake after any resume.
#include "alarm/Standby.h"

#include "alarm/WindowTimers.h"
#include "config/AlarmConfig.h"
#include "platform/PowerBackend.h"

#include <utility>

namespace {

constexpr int kMillisecondsPerMinute = 60000;

QString WakeUpFailureText(WakeUpError error, const QString& detail, const QString& rightAdvice)
{
    QString text = QStringLiteral("アラームの前にコンピューターを起動するタイマーを設定できませんでした（%1）。\n"
                                  "このままスタンバイするとアラームが鳴らないため、スタンバイしません。")
                       .arg(detail);
    if (error == WakeUpError::NoAlarmTimer)
        return text + QStringLiteral("\n\nこのコンピューターには、スタンバイから起動できるタイマーがありません。");
    return text + QStringLiteral("\n\n") + rightAdvice;
}

// Why the right to suspend was not given, by the result of EnableShutdownPrivilege.
QString NoPermissionReason(int result)
{
    switch (result) {
    case 0: return QStringLiteral("システムバスに接続できませんでした。");
    case -2: return QStringLiteral("ログインマネージャーが応答しませんでした。");
    case -3:
        return QStringLiteral("ログインマネージャーがスタンバイを許可しませんでした"
                              "（このユーザーに権限がないか、このコンピューターがスタンバイに対応していません）。");
    case -4:
        return QStringLiteral("スタンバイが許可されているかどうかを、ログインマネージャーに確かめられませんでした。");
    default: return QStringLiteral("スタンバイの許可を確かめられませんでした（結果 %1）。").arg(result);
    }
}

QString SuspendFailureReason(SuspendError error, const QString& detail)
{
    switch (error) {
    case SuspendError::NoBus: return NoPermissionReason(0);
    case SuspendError::Refused:
        return QStringLiteral("ログインマネージャーがスタンバイの要求を受け付けませんでした（%1）。").arg(detail);
    case SuspendError::NoResume:
        return QStringLiteral(
            "スタンバイを要求しましたが、決められた時間内にスタンバイから復帰したという知らせがありませんでした。");
    case SuspendError::Busy: return QStringLiteral("前のスタンバイからの復帰をまだ待っています。");
    case SuspendError::None: break;
    }
    return QStringLiteral("スタンバイの要求が失敗しました。");
}

QString NoStandbyText(const QString& reason)
{
    return QStringLiteral("コンピューターをスタンバイ状態にできませんでした。\n") + reason;
}

} // namespace

Standby::Standby(CAlarmConfig& config, Clock& clock, PowerBackend* power, WindowTimers& timers,
                 std::function<ClockMinute()> alarmTime, std::function<bool()> alarmActive, QObject* parent)
    : QObject(parent)
    , m_config(config)
    , m_clock(clock)
    , m_power(power)
    , m_timers(timers)
    , m_alarmTime(std::move(alarmTime))
    , m_alarmActive(std::move(alarmActive))
{
    // Only a connection of signals here: the back end reaches no bus before the window is shown.
    if (m_power)
        connect(m_power, &PowerBackend::resumed, this, [this] { OnPowerBroadcast(PBT_APMRESUMEAUTOMATIC); });
}

void Standby::ArmSuspendDelay(int hours, int minutes)
{
    const LocalTime t = m_clock.localTime();
    m_timers.KillTimer(IDT_SUSPEND);
    m_timers.SetTimer(IDT_SUSPEND, (hours * 60 + minutes) * kMillisecondsPerMinute);
    m_bSuspendPending = 1;
    const ClockMinute target = SuspendTarget(hours, minutes, t.hour, t.minute);
    m_nSuspendHour = target.hour;
    m_nSuspendMinute = target.minute;
}

void Standby::CancelSuspendDelay()
{
    m_timers.KillTimer(IDT_SUSPEND);
    m_bSuspendPending = 0;
}

void Standby::OnSuspendTimer()
{
    if (m_bSuspendPending != 1)
        return;
    m_timers.KillTimer(IDT_SUSPEND);
    SuspendIfPermitted();
    m_bSuspendPending = 0;
}

int Standby::countdownMinutes(const LocalTime& now) const
{
    return m_bSuspendPending == 1 ? SuspendCountdownMinutes({m_nSuspendHour, m_nSuspendMinute}, now.hour, now.minute)
                                  : kCountdownOff;
}

void Standby::watchResumes()
{
    // Every resume counts, also one started elsewhere (the lid, the desktop's menu): after it
    // the machine stays awake, so that the alarm finds the screen on.
    if (m_power)
        m_power->watchResume();
}

void Standby::SuspendIfPermitted()
{
    if (standbyPermitted())
        SuspendWithWakeUp();
}

bool Standby::standbyPermitted()
{
    const bool alarmBefore = m_alarmActive();
    const int permitted = EnableShutdownPrivilege();
    // The back end's answer may take a moment, while the window's timers go on: an alarm that
    // started meanwhile wins, and the standby is dropped without a word over the ringing window.
    if (!alarmBefore && m_alarmActive())
        return false;
    if (permitted != 1)
        refuseStandby(NoStandbyText(NoPermissionReason(permitted)), QStringLiteral("Korvalen"));
    return permitted == 1;
}

bool Standby::standbyPossible()
{
    if (!standbyPermitted())
        return false;
    // Only tried, so that a suspend still waiting for its resume keeps its own wake-up.
    WakeUpError error = WakeUpError::None;
    QString detail;
    if (!m_power->checkWakeUp(&error, &detail)) {
        refuseWakeUp(error, detail);
        return false;
    }
    return true;
}

int Standby::EnableShutdownPrivilege()
{
    return m_power ? m_power->canSuspend() : 0;
}

int Standby::SuspendWithWakeUp()
{
    const LocalTime t = m_clock.localTime();
    const ClockMinute alarm = m_alarmTime();
    const WakeUpPlan plan = PlanWakeUp(alarm.hour, alarm.minute, m_config.m_nWakeLead, t.hour, t.minute);
    // A second suspend asked for while the first waits for its resume would take its wake-up.
    if (plan.tooNear || !m_power || m_bSuspending)
        return 0;
    WakeUpError error = WakeUpError::None;
    QString detail;
    if (!m_power->armWakeUp(plan.minutesToWakeUp, &error, &detail)) {
        refuseWakeUp(error, detail);
        return 0;
    }
    m_bSuspending = true;
    SuspendError why = SuspendError::None;
    QString failure;
    const bool resumed = m_power->suspend(&why, &failure);
    m_bSuspending = false;
    // The wake-up is of no use once the machine is awake again, nor when it never slept.
    m_power->disarmWakeUp();
    if (!resumed) {
        refuseStandby(NoStandbyText(SuspendFailureReason(why, failure)), QStringLiteral("Korvalen"));
        return 0;
    }
    return 1;
}

void Standby::refuseStandby(const QString& text, const QString& caption)
{
    // A standby that did not happen is said, never passed over: the user would walk away
    // believing that the machine sleeps and wakes for the alarm.
    Q_EMIT standbyFailed(text, caption);
}

void Standby::refuseWakeUp(WakeUpError error, const QString& detail)
{
    // A machine that cannot be woken would sleep through the alarm: it is not suspended.
    refuseStandby(WakeUpFailureText(error, detail, m_power->wakeUpRightAdvice()), QString());
}

void Standby::alarmEnded()
{
    if (m_power)
        m_power->alarmEnded();
}

void Standby::OnPowerBroadcast(int event)
{
    if (event != PBT_APMRESUMESUSPEND && event != PBT_APMRESUMEAUTOMATIC)
        return;
    Q_EMIT resumed();
    if (m_power)
        m_power->stayAwake();
}
