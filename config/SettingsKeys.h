// SPDX-License-Identifier: MIT
// The tables of every key of Korvalen.ini: the settings record's keys, which Load, Save and
// the dialogs bind through, and the few keys the window keeps beside the record. Code names a
// key by its id; only these tables spell section and key names.
#pragma once

#include <span>
#include <string>

class CAlarmConfig;

// The keys of the settings record, in the order Save writes them; each indexes its entry of
// settingKeys().
enum class SettingId : int {
    MondayHour,
    TuesdayHour,
    WednesdayHour,
    ThursdayHour,
    FridayHour,
    SaturdayHour,
    SundayHour,
    EveryDayHour,
    MondayMinute,
    TuesdayMinute,
    WednesdayMinute,
    ThursdayMinute,
    FridayMinute,
    SaturdayMinute,
    SundayMinute,
    EveryDayMinute,
    SnoozeOn,
    SnoozeCount,
    SnoozeInterval,
    Music1On,
    Music2On,
    Music3On,
    Music1,
    Music2,
    Music3,
    VolumeRamp,
    MaxVolume,
    StopQuiz,
    LaunchMode,
    NewsIndex,
    ManualTargetOn,
    ManualTarget,
    WakeLead,
};

// Keys outside the record that the window reads and writes one by one: its position at
// close, and the last delay of the power-saving countdown.
enum class StateId : int {
    WindowTop,
    WindowLeft,
    SuspendHours,
    SuspendMinutes,
};

enum class SettingType { Integer, Text };

// How an integer read from the file becomes a member value.
struct IntegerRule {
    int whenMissing = 0;  // taken when the key is missing or empty (INI_MISSING: kept as read)
    bool checked = false; // false: any value read is kept
    int low = 0;          // checked values low..high are kept...
    int high = 0;
    int whenOutside = 0; // ...and the others become this
};

struct SettingKey {
    SettingId id;
    const char* section;
    const char* key;
    const char* member; // as the code spells it, e.g. "m_day[1].nHour"
    SettingType type;
    IntegerRule rule;                          // integers only
    int& (*integerMember)(CAlarmConfig&);      // integers only
    std::string& (*textMember)(CAlarmConfig&); // texts only

    // The value a member takes for an integer read from the file (INI_MISSING when missing).
    int repaired(int read) const;

    int& integerOf(CAlarmConfig& config) const { return integerMember(config); }
    int integerOf(const CAlarmConfig& config) const { return integerMember(const_cast<CAlarmConfig&>(config)); }
    std::string& textOf(CAlarmConfig& config) const { return textMember(config); }
    const std::string& textOf(const CAlarmConfig& config) const
    {
        return textMember(const_cast<CAlarmConfig&>(config));
    }
};

struct StateKey {
    StateId id;
    const char* section;
    const char* key;
};

// One integer of a StateKey, to write along with the record (the window's position at close).
struct StateValue {
    StateId id;
    int value;
};

// Every key of the record, in the order Save writes them.
std::span<const SettingKey> settingKeys();
const SettingKey& settingKey(SettingId id);

// Every key the window keeps beside the record.
std::span<const StateKey> stateKeys();
const StateKey& stateKey(StateId id);
