// The one table of the settings record's keys: Load, Save and the settings dialog bind
// through it, so the three cannot drift apart.
#pragma once

#include <span>
#include <string>
#include <string_view>

class CAlarmConfig;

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

// Every key of the record, in the order Save writes them.
std::span<const SettingKey> settingKeys();

// The entry of a key (names compared without regard to ASCII case), or null.
const SettingKey* findSettingKey(std::string_view section, std::string_view key);
