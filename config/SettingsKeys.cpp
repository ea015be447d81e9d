// Section, key, member and repair of every key of the settings record.
#include "config/SettingsKeys.h"

#include "config/AlarmConfig.h"
#include "config/IniAccess.h"

#include <algorithm>
#include <array>

namespace {

template <int CAlarmConfig::*Member> int& integerMember(CAlarmConfig& config)
{
    return config.*Member;
}

template <std::string CAlarmConfig::*Member> std::string& textMember(CAlarmConfig& config)
{
    return config.*Member;
}

template <int Day, int AlarmTime::*Field> int& dayField(CAlarmConfig& config)
{
    return config.m_day[Day].*Field;
}

template <int AlarmTime::*Field> int& everyDayField(CAlarmConfig& config)
{
    return config.m_everyDay.*Field;
}

constexpr IntegerRule checked(int whenMissing, int low, int high, int whenOutside)
{
    return {whenMissing, true, low, high, whenOutside};
}

constexpr IntegerRule unchecked(int whenMissing)
{
    return {whenMissing, false, 0, 0, 0};
}

constexpr SettingKey integer(const char* section, const char* key, const char* member, IntegerRule rule,
                             int& (*access)(CAlarmConfig&))
{
    return {section, key, member, SettingType::Integer, rule, access, nullptr};
}

constexpr SettingKey text(const char* section, const char* key, const char* member,
                          std::string& (*access)(CAlarmConfig&))
{
    return {section, key, member, SettingType::Text, {}, nullptr, access};
}

constexpr IntegerRule kHour = checked(7, 0, 23, 7);
constexpr IntegerRule kMinuteIndex = checked(6, 0, 11, 6);
constexpr IntegerRule kFlagOn = checked(1, 0, 1, 1);
// A song slot flag: missing means off, but a stored value out of range means on.
constexpr IntegerRule kSongFlag = checked(0, 0, 1, 1);
constexpr IntegerRule kFlagOff = checked(0, 0, 1, 0);

using A = AlarmTime;
using C = CAlarmConfig;

// clang-format off
constexpr std::array kSettingKeys = {
    integer("TIME", "MON_HOUR", "m_day[1].nHour", kHour, &dayField<1, &A::nHour>),
    integer("TIME", "TUE_HOUR", "m_day[2].nHour", kHour, &dayField<2, &A::nHour>),
    integer("TIME", "WED_HOUR", "m_day[3].nHour", kHour, &dayField<3, &A::nHour>),
    integer("TIME", "THU_HOUR", "m_day[4].nHour", kHour, &dayField<4, &A::nHour>),
    integer("TIME", "FRI_HOUR", "m_day[5].nHour", kHour, &dayField<5, &A::nHour>),
    integer("TIME", "SAT_HOUR", "m_day[6].nHour", kHour, &dayField<6, &A::nHour>),
    integer("TIME", "SUN_HOUR", "m_day[0].nHour", kHour, &dayField<0, &A::nHour>),
    // The common time of the settings dialog: no alarm uses it, and it is taken as read.
    integer("TIME", "EVDAY_HOUR", "m_everyDay.nHour", unchecked(7), &everyDayField<&A::nHour>),
    integer("TIME", "MON_MINUTE", "m_day[1].nMinuteIndex", kMinuteIndex, &dayField<1, &A::nMinuteIndex>),
    integer("TIME", "TUE_MINUTE", "m_day[2].nMinuteIndex", kMinuteIndex, &dayField<2, &A::nMinuteIndex>),
    integer("TIME", "WED_MINUTE", "m_day[3].nMinuteIndex", kMinuteIndex, &dayField<3, &A::nMinuteIndex>),
    integer("TIME", "THU_MINUTE", "m_day[4].nMinuteIndex", kMinuteIndex, &dayField<4, &A::nMinuteIndex>),
    integer("TIME", "FRI_MINUTE", "m_day[5].nMinuteIndex", kMinuteIndex, &dayField<5, &A::nMinuteIndex>),
    integer("TIME", "SAT_MINUTE", "m_day[6].nMinuteIndex", kMinuteIndex, &dayField<6, &A::nMinuteIndex>),
    integer("TIME", "SUN_MINUTE", "m_day[0].nMinuteIndex", kMinuteIndex, &dayField<0, &A::nMinuteIndex>),
    integer("TIME", "EVDAY_MINUTE", "m_everyDay.nMinuteIndex", unchecked(6), &everyDayField<&A::nMinuteIndex>),

    integer("SNOOZE", "SNZ_CHK", "m_bSnooze", kFlagOn, &integerMember<&C::m_bSnooze>),
    // A missing count means unlimited, a stored one out of range three snoozes.
    integer("SNOOZE", "SNZ_CNT", "m_nSnoozeLimit", checked(6, 0, 6, 1), &integerMember<&C::m_nSnoozeLimit>),
    integer("SNOOZE", "SNZ_INTVL", "m_nSnoozeInterval", checked(2, 0, 9, 2), &integerMember<&C::m_nSnoozeInterval>),

    integer("MUSIC", "MUSIC1_CHK", "m_bMusic1On", kSongFlag, &integerMember<&C::m_bMusic1On>),
    integer("MUSIC", "MUSIC2_CHK", "m_bMusic2On", kSongFlag, &integerMember<&C::m_bMusic2On>),
    integer("MUSIC", "MUSIC3_CHK", "m_bMusic3On", kSongFlag, &integerMember<&C::m_bMusic3On>),
    text("MUSIC", "MUSIC1", "m_strMusic1", &textMember<&C::m_strMusic1>),
    text("MUSIC", "MUSIC2", "m_strMusic2", &textMember<&C::m_strMusic2>),
    text("MUSIC", "MUSIC3", "m_strMusic3", &textMember<&C::m_strMusic3>),
    integer("MUSIC", "VOLUME_INC", "m_bVolumeRamp", kFlagOff, &integerMember<&C::m_bVolumeRamp>),
    integer("MUSIC", "MAX_VOLUME", "m_nMaxVolume", checked(100, 0, 100, 100), &integerMember<&C::m_nMaxVolume>),

    integer("STOP", "MALTI_ANS", "m_bStopQuiz", kFlagOff, &integerMember<&C::m_bStopQuiz>),

    integer("NEWS", "NEWS FLG", "m_bLaunchMode", kFlagOff, &integerMember<&C::m_bLaunchMode>),
    // Guarded by the launch-target dialog and the users of the news list, not here: a
    // missing key leaves INI_MISSING in the member.
    integer("NEWS", "NEWS LISTNUM", "m_nNewsIndex", unchecked(INI_MISSING), &integerMember<&C::m_nNewsIndex>),
    integer("NEWS", "MANUAL CFG", "m_bManualTarget", kFlagOff, &integerMember<&C::m_bManualTarget>),
    text("NEWS", "MANUAL ADR", "m_strManualTarget", &textMember<&C::m_strManualTarget>),

    integer("STANDBY", "WUP_TIME", "m_nWakeLead", checked(5, 3, 20, 5), &integerMember<&C::m_nWakeLead>),
};
// clang-format on

bool sameName(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

} // namespace

int SettingKey::repaired(int read) const
{
    const int value = read == INI_MISSING ? rule.whenMissing : read;
    if (rule.checked && (value < rule.low || value > rule.high))
        return rule.whenOutside;
    return value;
}

std::span<const SettingKey> settingKeys()
{
    return kSettingKeys;
}

const SettingKey* findSettingKey(std::string_view section, std::string_view key)
{
    const auto found = std::ranges::find_if(kSettingKeys, [&](const SettingKey& entry) {
        return sameName(entry.section, section) && sameName(entry.key, key);
    });
    return found == kSettingKeys.end() ? nullptr : &*found;
}
