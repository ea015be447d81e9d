// SPDX-License-Identifier: MIT
// The alarm engine's standby: the right to suspend, the wake-up armed before the next alarm,
// the suspend itself, and staying awake after any resume.
#include "alarm/AlarmEngine.h"

#include "config/AlarmConfig.h"
#include "platform/PowerBackend.h"

namespace {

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

void AlarmEngine::InitPowerServices()
{
    // Only a connection of signals here: the back end reaches no bus before the window is shown.
    if (m_services.power)
        connect(m_services.power, &PowerBackend::resumed, this, [this] { OnPowerBroadcast(PBT_APMRESUMEAUTOMATIC); });
}

void AlarmEngine::watchResumes()
{
    // Every resume counts, also one started elsewhere (the lid, the desktop's menu): after it
    // the machine stays awake, so that the alarm finds the screen on.
    if (m_services.power)
        m_services.power->watchResume();
}

void AlarmEngine::suspendIfPermitted()
{
    if (standbyPermitted())
        SuspendWithWakeUp();
}

bool AlarmEngine::standbyPermitted()
{
    const int permitted = EnableShutdownPrivilege();
    if (permitted != 1)
        refuseStandby(NoStandbyText(NoPermissionReason(permitted)), QStringLiteral("Korvalen"));
    return permitted == 1;
}

bool AlarmEngine::standbyPossible()
{
    if (!standbyPermitted())
        return false;
    // Only tried, so that a suspend still waiting for its resume keeps its own wake-up.
    WakeUpError error = WakeUpError::None;
    QString detail;
    if (!m_services.power->checkWakeUp(&error, &detail)) {
        refuseWakeUp(error, detail);
        return false;
    }
    return true;
}

int AlarmEngine::EnableShutdownPrivilege()
{
    return m_services.power ? m_services.power->canSuspend() : 0;
}

int AlarmEngine::SuspendWithWakeUp()
{
    const LocalTime t = m_services.clock.localTime();
    const WakeUpPlan plan = PlanWakeUp(m_nAlarmHour, m_nAlarmMinute, m_services.config.m_nWakeLead, t.hour, t.minute);
    // A second suspend asked for while the first waits for its resume would take its wake-up.
    if (plan.tooNear || !m_services.power || m_bSuspending)
        return 0;
    WakeUpError error = WakeUpError::None;
    QString detail;
    if (!m_services.power->armWakeUp(plan.minutesToWakeUp, &error, &detail)) {
        refuseWakeUp(error, detail);
        return 0;
    }
    m_bSuspending = true;
    SuspendError why = SuspendError::None;
    QString failure;
    const bool resumed = m_services.power->suspend(&why, &failure);
    m_bSuspending = false;
    // The wake-up is of no use once the machine is awake again, nor when it never slept.
    m_services.power->disarmWakeUp();
    if (!resumed) {
        refuseStandby(NoStandbyText(SuspendFailureReason(why, failure)), QStringLiteral("Korvalen"));
        return 0;
    }
    return 1;
}

void AlarmEngine::refuseStandby(const QString& text, const QString& caption)
{
    // A standby that did not happen is said, never passed over: the user would walk away
    // believing that the machine sleeps and wakes for the alarm.
    Q_EMIT standbyFailed(text, caption);
}

void AlarmEngine::refuseWakeUp(WakeUpError error, const QString& detail)
{
    // A machine that cannot be woken would sleep through the alarm: it is not suspended.
    refuseStandby(WakeUpFailureText(error, detail, m_services.power->wakeUpRightAdvice()), QString());
}

void AlarmEngine::alarmEnded()
{
    // Whatever kept the machine from going back to sleep before the alarm is let go.
    if (m_services.power)
        m_services.power->alarmEnded();
}

void AlarmEngine::OnPowerBroadcast(int event)
{
    if (event != PBT_APMRESUMESUSPEND && event != PBT_APMRESUMEAUTOMATIC)
        return;
    // A sound pre-rolled before the sleep may have lost its sound-server stream: it is
    // opened again on the next tick that is near enough to the alarm or the snooze's end.
    m_bSoundPrepared = false;
    m_players.dropPrepared();
    if (m_services.power)
        m_services.power->stayAwake();
}
