// The main window's power-saving mode: suspend now or after a delay, with a wake-up armed
// before the next alarm, and staying awake after a resume.
#include "app/AlarmDlg.h"

#include "base/DialogResult.h"
#include "config/IniAccess.h"
#include "power/PowerBackend.h"
#include "ui/MessageBox.h"
#include "ui/SuspendDlg.h"

#include <QCoreApplication>

namespace {

// The delay the dialog offers when none was confirmed before.
constexpr int kDefaultDelayHours = 0;
constexpr int kDefaultDelayMinutes = 10;

QString WakeUpFailureText(WakeUpError error, const QString& detail)
{
    QString text = QStringLiteral("アラームの前にコンピューターを起動するタイマーを設定できませんでした（%1）。\n"
                                  "このままスタンバイするとアラームが鳴らないため、スタンバイしません。")
                       .arg(detail);
    if (error == WakeUpError::NoAlarmTimer)
        return text + QStringLiteral("\n\nこのコンピューターには、スタンバイから起動できるタイマーがありません。");
    return text
        + QStringLiteral("\n\nKorvalen にタイマーでコンピューターを起動する権限を与えるには、"
                         "管理者として次のコマンドを実行してから Korvalen を起動し直してください:\n"
                         "setcap cap_wake_alarm+ep %1")
              .arg(QCoreApplication::applicationFilePath());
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

// A standby that did not happen is said, never passed over: the user would walk away believing
// that the machine sleeps and wakes for the alarm.
void ShowNoStandby(QWidget* owner, const QString& reason)
{
    MessageBox::show(owner, QStringLiteral("コンピューターをスタンバイ状態にできませんでした。\n") + reason,
                     QStringLiteral("Korvalen"), MessageBoxRequest::Ok, MessageBoxRequest::Warning);
}

} // namespace

void CAlarmDlg::InitPowerServices()
{
    // Only a connection of signals here: the back end reaches no bus before the window is shown.
    if (m_services.power)
        connect(m_services.power, &PowerBackend::resumed, this, [this] { OnPowerBroadcast(PBT_APMRESUMEAUTOMATIC); });
}

void CAlarmDlg::watchResumes()
{
    // Every resume counts, also one started elsewhere (the lid, the desktop's menu): after it
    // the machine stays awake, so that the alarm finds the screen on.
    if (m_services.power)
        m_services.power->watchResume();
}

void CAlarmDlg::OnPowerSave()
{
    const int answer = MessageBox::show(this, QStringLiteral("スタンバイ状態に入るまでの時間を設定しますか？"),
                                        QString(), MessageBoxRequest::YesNoCancel);
    if (answer == IDYES) {
        CSuspendDlg dlg(this);
        int hours = ReadIniInt("TIME", "SUS_HOUR");
        if (hours == INI_MISSING)
            hours = kDefaultDelayHours;
        int minutes = ReadIniInt("TIME", "SUS_MIN");
        if (minutes == INI_MISSING)
            minutes = kDefaultDelayMinutes;
        dlg.SetDelay(hours, minutes);
        if (dlg.DoModal() != IDOK)
            return; // a delay already running goes on
        const int h = dlg.hours();
        const int m = dlg.minutes();
        WriteIniInt("TIME", "SUS_HOUR", h);
        WriteIniInt("TIME", "SUS_MIN", m);
        m_engine.ArmSuspendDelay(h, m);
    } else if (answer == IDNO) {
        m_engine.CancelSuspendDelay();
        suspendIfPermitted();
    } else {
        m_engine.CancelSuspendDelay();
    }
}

void CAlarmDlg::suspendIfPermitted()
{
    const int permitted = EnableShutdownPrivilege();
    if (permitted == 1)
        SuspendWithWakeUp();
    else
        ShowNoStandby(this, NoPermissionReason(permitted));
}

int CAlarmDlg::EnableShutdownPrivilege()
{
    return m_services.power ? m_services.power->canSuspend() : 0;
}

int CAlarmDlg::SuspendWithWakeUp()
{
    const WakeUpPlan plan = m_engine.PlanWakeUpNow();
    // A second suspend asked for while the first waits for its resume would take its wake-up.
    if (plan.tooNear || !m_services.power || m_bSuspending)
        return 0;
    WakeUpError error = WakeUpError::None;
    QString detail;
    if (!m_services.power->armWakeUp(plan.minutesToWakeUp, &error, &detail)) {
        // A machine that cannot be woken would sleep through the alarm: it is not suspended.
        MessageBox::show(this, WakeUpFailureText(error, detail), QString(), MessageBoxRequest::Ok,
                         MessageBoxRequest::Warning);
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
        ShowNoStandby(this, SuspendFailureReason(why, failure));
        return 0;
    }
    return 1;
}

void CAlarmDlg::OnPowerBroadcast(int event)
{
    if ((event == PBT_APMRESUMESUSPEND || event == PBT_APMRESUMEAUTOMATIC) && m_services.power)
        m_services.power->stayAwake();
}
