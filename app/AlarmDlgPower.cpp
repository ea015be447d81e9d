// SPDX-License-Identifier: MIT
// The main window's power-saving button: standby now, after a delay, or no delay any more.
#include "app/AlarmDlg.h"

#include "base/DialogResult.h"
#include "config/AlarmConfig.h"
#include "config/WindowState.h"
#include "ui/MessageBox.h"
#include "ui/SuspendDlg.h"

void CAlarmDlg::OnPowerSave()
{
    const int answer = MessageBox::show(this, QStringLiteral("スタンバイ状態に入るまでの時間を設定しますか？"),
                                        QString(), MessageBoxRequest::YesNoCancel);
    // An alarm that started meanwhile closed the question unanswered: nothing changes, and a
    // delay already running goes on.
    if (m_engine.ringing())
        return;
    if (answer == IDYES) {
        CSuspendDlg dlg(this);
        const IniLocation& settingsFile = m_services.engine.config.location();
        // Nothing of the file is held while the dialog is open: it may be big.
        const StandbyDelay last = WindowState::readStandbyDelay(settingsFile);
        dlg.SetDelay(last.hours, last.minutes);
        if (dlg.DoModal() != IDOK)
            return; // a delay already running goes on
        const int h = dlg.hours();
        const int m = dlg.minutes();
        WindowState::writeStandbyDelay(settingsFile, {.hours = h, .minutes = m});
        // A standby that cannot happen is said now, not when the delay has gone by and the
        // user has walked away; the mode is off then.
        if (!m_engine.standbyPossible()) {
            m_engine.CancelSuspendDelay();
            return;
        }
        m_engine.ArmSuspendDelay(h, m);
    } else if (answer == IDNO) {
        m_engine.CancelSuspendDelay();
        m_engine.SuspendIfPermitted();
    } else {
        m_engine.CancelSuspendDelay();
    }
}
