// The main window's settings command: the settings dialog, and what changes after it is applied.
#include "app/AlarmDlg.h"

#include "base/DialogResult.h"
#include "ui/SettingDlg.h"

void CAlarmDlg::OnSettings()
{
    CSettingDlg dialog(m_services.config, m_services.players, m_services.shell, this);
    setSettingDialog(&dialog);
    if (dialog.DoModal() == IDOK) {
        ComputeNextAlarm();
        refreshStatusText();
    }
    setSettingDialog(nullptr);
}
