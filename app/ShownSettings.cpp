// SPDX-License-Identifier: MIT
// Which keys the main window's next alarm and status text are made from.
#include "app/ShownSettings.h"

#include <algorithm>
#include <iterator>
#include <utility>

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

void ShownSettings::heard(SettingId id)
{
    if (std::ranges::find(kScheduleKeys, id) != std::end(kScheduleKeys))
        m_stale.schedule = true;
    if (std::ranges::find(kStatusKeys, id) != std::end(kStatusKeys))
        m_stale.status = true;
}

ShownSettings::Stale ShownSettings::take()
{
    return std::exchange(m_stale, {});
}
