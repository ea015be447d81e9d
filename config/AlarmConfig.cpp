// Loading, repairing and saving the configuration record.
#include "config/AlarmConfig.h"

#include "config/SettingsKeys.h"

CAlarmConfig theConfig;

void CAlarmConfig::InitMusicPathTable()
{
    m_pMusicPath[0] = &m_strMusic1;
    m_pMusicPath[1] = &m_strMusic2;
    m_pMusicPath[2] = &m_strMusic3;
}

int CAlarmConfig::Load()
{
    const IniBatch file;
    for (const SettingKey& entry : settingKeys()) {
        if (entry.type == SettingType::Integer)
            entry.integerOf(*this) = entry.repaired(file.readInt(entry.section, entry.key));
        else
            entry.textOf(*this) = file.readString(entry.section, entry.key);
    }
    return 1;
}

int CAlarmConfig::Save(std::initializer_list<IniIntValue> after)
{
    IniBatch file;
    for (const SettingKey& entry : settingKeys()) {
        if (entry.type == SettingType::Integer)
            file.writeInt(entry.section, entry.key, entry.integerOf(*this));
        else
            file.writeString(entry.section, entry.key, entry.textOf(*this));
    }
    for (const IniIntValue& extra : after)
        file.writeInt(extra.section, extra.key, extra.value);
    return file.commit();
}
