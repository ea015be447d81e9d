// SPDX-License-Identifier: MIT
// Section, key, member and repair of every key of the settings record, and the names of the
// window's own keys.
#include "config/SettingsKeys.h"

#include "config/AlarmConfig.h"
#include "config/IniAccess.h"
#include "config/SettingChoices.h"

#include <array>
#include <cstddef>
#include <stdexcept>

namespace {

// The member is a template argument, so every instantiation is a plain function of the one type
// int& (*)(CAlarmConfig&) that a constexpr table entry can hold. A CAlarmConfig has to be
// convertible to AlarmConfigValues for the access to compile. The reference returned lives as long
// as config does.
template <int AlarmConfigValues::*Member> int& integerMember(CAlarmConfig& config)
{
    return config.*Member;
}

template <std::string AlarmConfigValues::*Member> std::string& textMember(CAlarmConfig& config)
{
    return config.*Member;
}

// Day counts from Sunday as 0 to Saturday as 6, while the ids start with Monday: MondayHour is id
// 0 but reaches m_day[1]. The index and the id must not be taken for one another.
template <int Day, int AlarmTime::*Field> int& dayField(CAlarmConfig& config)
{
    return config.m_day[Day].*Field;
}

// The common time is a member of its own outside m_day, so it needs an accessor without a day
// index.
template <int AlarmTime::*Field> int& everyDayField(CAlarmConfig& config)
{
    return config.m_everyDay.*Field;
}

// low and high are both inclusive. whenMissing goes through the same range test in repaired(), so
// it has to lie inside the range to survive; whenOutside is returned untested.
constexpr IntegerRule checked(int whenMissing, int low, int high, int whenOutside)
{
    return {whenMissing, true, low, high, whenOutside};
}

// The three zeros are placeholders: repaired() looks at the range only when checked is true.
constexpr IntegerRule unchecked(int whenMissing)
{
    return {whenMissing, false, 0, 0, 0};
}

// The text accessor stays null, so callers have to look at type before they use textOf() on an
// entry.
constexpr SettingKey integer(SettingId id, const char* section, const char* key, const char* member, IntegerRule rule,
                             int& (*access)(CAlarmConfig&))
{
    return {id, section, key, member, SettingType::Integer, rule, access, nullptr};
}

// The mirror case: the rule is left at its defaults and the integer accessor is null, so neither
// integerOf() nor repaired() has a meaning here.
constexpr SettingKey text(SettingId id, const char* section, const char* key, const char* member,
                          std::string& (*access)(CAlarmConfig&))
{
    return {id, section, key, member, SettingType::Text, {}, nullptr, access};
}

// A list setting's range is its list: an index outside it becomes the item of value whenOutside.
constexpr IntegerRule listRule(std::span<const SettingChoice> choices, int whenMissing, int whenOutside)
{
    // Turns item values into indices, since the index is what is stored. For the snooze counts,
    // unlimited is item 6 and three snoozes item 1, giving checked(6, 0, 6, 1). Both values must
    // occur in the list: settingChoiceIndex() gives -1 otherwise, and a whenOutside of -1 would
    // end up in the member.
    return checked(settingChoiceIndex(choices, whenMissing), 0, static_cast<int>(choices.size()) - 1,
                   settingChoiceIndex(choices, whenOutside));
}

constexpr IntegerRule kHour = checked(7, 0, 23, 7);
// An index, not minutes: a stored 30 lies outside 0 to 11 and becomes 6.
constexpr IntegerRule kMinuteIndex = checked(6, 0, 11, 6);
// Only a stored 0 switches such a flag off; a missing key, 2 or -1 all read as 1.
constexpr IntegerRule kFlagOn = checked(1, 0, 1, 1);
// A song slot flag: missing means off, but a stored value out of range means on.
constexpr IntegerRule kSongFlag = checked(0, 0, 1, 1);
// Only a stored 1 switches such a flag on; a stored 2 reads as 0 here but as 1 under kSongFlag.
constexpr IntegerRule kFlagOff = checked(0, 0, 1, 0);

using A = AlarmTime;
using C = AlarmConfigValues;
using S = SettingId;

// clang-format off
constexpr std::array kSettingKeys = {
    integer(S::MondayHour, "TIME", "MON_HOUR", "m_day[1].nHour", kHour, &dayField<1, &A::nHour>),
    integer(S::TuesdayHour, "TIME", "TUE_HOUR", "m_day[2].nHour", kHour, &dayField<2, &A::nHour>),
    integer(S::WednesdayHour, "TIME", "WED_HOUR", "m_day[3].nHour", kHour, &dayField<3, &A::nHour>),
    integer(S::ThursdayHour, "TIME", "THU_HOUR", "m_day[4].nHour", kHour, &dayField<4, &A::nHour>),
    integer(S::FridayHour, "TIME", "FRI_HOUR", "m_day[5].nHour", kHour, &dayField<5, &A::nHour>),
    integer(S::SaturdayHour, "TIME", "SAT_HOUR", "m_day[6].nHour", kHour, &dayField<6, &A::nHour>),
    integer(S::SundayHour, "TIME", "SUN_HOUR", "m_day[0].nHour", kHour, &dayField<0, &A::nHour>),
    // The common time of the settings dialog: no alarm uses it, and it is taken as read.
    integer(S::EveryDayHour, "TIME", "EVDAY_HOUR", "m_everyDay.nHour", unchecked(7), &everyDayField<&A::nHour>),
    integer(S::MondayMinute, "TIME", "MON_MINUTE", "m_day[1].nMinuteIndex", kMinuteIndex, &dayField<1, &A::nMinuteIndex>),
    integer(S::TuesdayMinute, "TIME", "TUE_MINUTE", "m_day[2].nMinuteIndex", kMinuteIndex, &dayField<2, &A::nMinuteIndex>),
    integer(S::WednesdayMinute, "TIME", "WED_MINUTE", "m_day[3].nMinuteIndex", kMinuteIndex, &dayField<3, &A::nMinuteIndex>),
    integer(S::ThursdayMinute, "TIME", "THU_MINUTE", "m_day[4].nMinuteIndex", kMinuteIndex, &dayField<4, &A::nMinuteIndex>),
    integer(S::FridayMinute, "TIME", "FRI_MINUTE", "m_day[5].nMinuteIndex", kMinuteIndex, &dayField<5, &A::nMinuteIndex>),
    integer(S::SaturdayMinute, "TIME", "SAT_MINUTE", "m_day[6].nMinuteIndex", kMinuteIndex, &dayField<6, &A::nMinuteIndex>),
    integer(S::SundayMinute, "TIME", "SUN_MINUTE", "m_day[0].nMinuteIndex", kMinuteIndex, &dayField<0, &A::nMinuteIndex>),
    integer(S::EveryDayMinute, "TIME", "EVDAY_MINUTE", "m_everyDay.nMinuteIndex", unchecked(6), &everyDayField<&A::nMinuteIndex>),

    integer(S::SnoozeOn, "SNOOZE", "SNZ_CHK", "m_bSnooze", kFlagOn, &integerMember<&C::m_bSnooze>),
    // A missing count means unlimited, a stored one out of range three snoozes.
    integer(S::SnoozeCount, "SNOOZE", "SNZ_CNT", "m_nSnoozeLimit", listRule(kSnoozeCountChoices, kUnlimitedSnoozes, 3),
            &integerMember<&C::m_nSnoozeLimit>),
    integer(S::SnoozeInterval, "SNOOZE", "SNZ_INTVL", "m_nSnoozeInterval", listRule(kSnoozeIntervalChoices, 5, 5),
            &integerMember<&C::m_nSnoozeInterval>),

    integer(S::Music1On, "MUSIC", "MUSIC1_CHK", "m_bMusic1On", kSongFlag, &integerMember<&C::m_bMusic1On>),
    integer(S::Music2On, "MUSIC", "MUSIC2_CHK", "m_bMusic2On", kSongFlag, &integerMember<&C::m_bMusic2On>),
    integer(S::Music3On, "MUSIC", "MUSIC3_CHK", "m_bMusic3On", kSongFlag, &integerMember<&C::m_bMusic3On>),
    text(S::Music1, "MUSIC", "MUSIC1", "m_strMusic1", &textMember<&C::m_strMusic1>),
    text(S::Music2, "MUSIC", "MUSIC2", "m_strMusic2", &textMember<&C::m_strMusic2>),
    text(S::Music3, "MUSIC", "MUSIC3", "m_strMusic3", &textMember<&C::m_strMusic3>),
    integer(S::VolumeRamp, "MUSIC", "VOLUME_INC", "m_bVolumeRamp", kFlagOff, &integerMember<&C::m_bVolumeRamp>),
    integer(S::MaxVolume, "MUSIC", "MAX_VOLUME", "m_nMaxVolume", checked(100, 0, 100, 100), &integerMember<&C::m_nMaxVolume>),

    integer(S::StopQuiz, "STOP", "MALTI_ANS", "m_bStopQuiz", kFlagOff, &integerMember<&C::m_bStopQuiz>),

    integer(S::LaunchMode, "NEWS", "NEWS FLG", "m_bLaunchMode", kFlagOff, &integerMember<&C::m_bLaunchMode>),
    // Guarded by the launch-target dialog and the users of the news list, not here: a
    // missing key leaves INI_MISSING in the member.
    integer(S::NewsIndex, "NEWS", "NEWS LISTNUM", "m_nNewsIndex", unchecked(INI_MISSING), &integerMember<&C::m_nNewsIndex>),
    integer(S::ManualTargetOn, "NEWS", "MANUAL CFG", "m_bManualTarget", kFlagOff, &integerMember<&C::m_bManualTarget>),
    text(S::ManualTarget, "NEWS", "MANUAL ADR", "m_strManualTarget", &textMember<&C::m_strManualTarget>),

    integer(S::WakeLead, "STANDBY", "WUP_TIME", "m_nWakeLead", checked(5, 3, 20, 5), &integerMember<&C::m_nWakeLead>),
};

// These entries carry no rule and no accessor, so nothing in this table repairs a value read for
// them. The suspend keys share the TIME section with the alarm times, so their key names must stay
// distinct from those.
constexpr std::array kStateKeys = {
    StateKey{StateId::WindowTop, "POS", "TOP"},
    StateKey{StateId::WindowLeft, "POS", "LEFT"},
    StateKey{StateId::SuspendHours, "TIME", "SUS_HOUR"},
    StateKey{StateId::SuspendMinutes, "TIME", "SUS_MIN"},
};
// clang-format on

// Each id indexes its own entry, so a lookup by id is one step and an entry out of place
// does not compile.
template <class Table> constexpr bool idsIndexTheirEntries(const Table& table)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (static_cast<std::size_t>(table[i].id) != i)
            return false;
    }
    return true;
}
static_assert(idsIndexTheirEntries(kSettingKeys));
// The check above passes for a table that merely stops early, so the size is compared with the
// last id as well. An id added after WakeLead has to take its place here.
static_assert(kSettingKeys.size() == static_cast<std::size_t>(SettingId::WakeLead) + 1);
static_assert(idsIndexTheirEntries(kStateKeys));
static_assert(kStateKeys.size() == static_cast<std::size_t>(StateId::SuspendMinutes) + 1);

template <class Table> const auto& entryOf(const Table& table, auto id)
{
    // A negative id turns into a huge unsigned number, so the one comparison below rejects ids on
    // both sides of the table.
    const auto index = static_cast<std::size_t>(id);
    if (index >= table.size())
        throw std::out_of_range("no settings key of this id");
    return table[index];
}

} // namespace

int SettingKey::repaired(int read) const
{
    // The missing marker is replaced before the range test. For SNZ_CNT a missing key gives 6,
    // which is in range and stays, while a stored 9 gives 1. NewsIndex has INI_MISSING as its own
    // whenMissing and is unchecked, so the marker passes through.
    const int value = read == INI_MISSING ? rule.whenMissing : read;
    // Values outside are replaced, not clamped to the nearer bound: a MAX_VOLUME of -5 becomes
    // 100, not 0, and a WUP_TIME of 21 becomes 5, not 20.
    if (rule.checked && (value < rule.low || value > rule.high))
        return rule.whenOutside;
    return value;
}

// The span views a constant table that lasts as long as the program, so callers may keep it or
// references into it.
std::span<const SettingKey> settingKeys()
{
    return kSettingKeys;
}

// Throws std::out_of_range for a number cast to SettingId that has no entry.
const SettingKey& settingKey(SettingId id)
{
    return entryOf(kSettingKeys, id);
}

std::span<const StateKey> stateKeys()
{
    return kStateKeys;
}

const StateKey& stateKey(StateId id)
{
    return entryOf(kStateKeys, id);
}
