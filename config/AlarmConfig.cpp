// SPDX-License-Identifier: MIT
// Loading, repairing, saving and applying the values of the configuration record.
#include "config/AlarmConfig.h"

#include <stdexcept>

// Moves settings between the record's members and the INI file by walking settingKeys(), so Load,
// Save and the accessors share one description of each key. Integers pass through repaired() only
// in Load; Save and the setters take values as they stand.
CAlarmConfig::CAlarmConfig(IniLocation location)
    : m_location(std::move(location))
{
}

// m_pMusicPath is left to its default initializer, which points it at the new object's own
// strings; a memberwise copy would point into other.
CAlarmConfig::CAlarmConfig(const CAlarmConfig& other)
    : AlarmConfigValues(other)
    , m_location(other.m_location)
{
}

CAlarmConfig& CAlarmConfig::operator=(const CAlarmConfig& other)
{
    // The song table and the listener stay this record's own.
    AlarmConfigValues::operator=(other);
    m_location = other.m_location;
    return *this;
}

int CAlarmConfig::Load()
{
    return Load(IniBatch(m_location));
}

int CAlarmConfig::Load(const IniBatch& file)
{
    for (const SettingKey& entry : settingKeys()) {
        // A missing integer reaches repaired() as INI_MISSING (-61681), while a missing text is
        // stored as "NO_INFO".
        if (entry.type == SettingType::Integer)
            entry.integerOf(*this) = entry.repaired(file.readInt(entry.section, entry.key));
        else
            entry.textOf(*this) = file.readString(entry.section, entry.key);
    }
    return 1;
}

int CAlarmConfig::Save(std::initializer_list<StateValue> after)
{
    // The batch starts from the file's present content, so keys outside the table survive the
    // save.
    IniBatch file(m_location);
    for (const SettingKey& entry : settingKeys()) {
        if (entry.type == SettingType::Integer)
            file.writeInt(entry.section, entry.key, entry.integerOf(*this));
        else
            file.writeString(entry.section, entry.key, entry.textOf(*this));
    }
    for (const StateValue& extra : after)
        file.writeInt(extra.id, extra.value);
    return file.commit();
}

const SettingKey& CAlarmConfig::keyOfType(SettingId id, SettingType type) const
{
    const SettingKey& entry = settingKey(id);
    // Throws before a setter has stored anything or called the listener.
    if (entry.type != type)
        throw std::logic_error(std::string("settings key ") + entry.key + " is not of the type asked for");
    return entry;
}

int CAlarmConfig::integer(SettingId id) const
{
    return keyOfType(id, SettingType::Integer).integerOf(*this);
}

const std::string& CAlarmConfig::text(SettingId id) const
{
    return keyOfType(id, SettingType::Text).textOf(*this);
}

void CAlarmConfig::setInteger(SettingId id, int value)
{
    keyOfType(id, SettingType::Integer).integerOf(*this) = value;
    // The value is stored first, so a listener calling integer(id) gets the new one.
    if (m_changeListener)
        m_changeListener(id);
}

void CAlarmConfig::setText(SettingId id, std::string value)
{
    keyOfType(id, SettingType::Text).textOf(*this) = std::move(value);
    if (m_changeListener)
        m_changeListener(id);
}
