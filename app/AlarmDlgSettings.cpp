// The main window's settings command: the settings dialog, and what changes after it is applied.
#include "app/AlarmDlg.h"

#include "base/DialogResult.h"
#include "ui/SettingDlg.h"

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

} // namespace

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
