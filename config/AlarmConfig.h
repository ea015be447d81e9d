// SPDX-License-Identifier: MIT
// The one configuration record of the program and its load/save rules.
#pragma once

#include "config/IniAccess.h"
#include "config/SettingsKeys.h"

#include <functional>
#include <initializer_list>
#include <string>

struct AlarmTime {
    int nHour = 0;        // 0..23
    int nMinuteIndex = 0; // 0..11; the minute is five times the index
};

// The values of the settings record, one member per key of settingKeys(): what a copy of the
// record copies as it stands.
struct AlarmConfigValues {
    int m_nWakeLead = 0;
    int m_bLaunchMode = 0;
    int m_nNewsIndex = 0;
    int m_bManualTarget = 0;
    std::string m_strManualTarget;
    int m_bStopQuiz = 0;
    int m_nMaxVolume = 0;
    int m_bVolumeRamp = 0;
    int m_bMusic3On = 0;
    int m_bMusic2On = 0;
    int m_bMusic1On = 0;
    int m_nSnoozeInterval = 0;
    int m_nSnoozeLimit = 0;
    int m_bSnooze = 0;
    std::string m_strMusic3;
    std::string m_strMusic2;
    std::string m_strMusic1;
    AlarmTime m_everyDay;
    AlarmTime m_day[7]; // index 0 = Sunday
};

class CAlarmConfig : public AlarmConfigValues {
public:
    // The record of the settings file at location, with every value zero or empty until Load.
    explicit CAlarmConfig(IniLocation location);
    // A copy takes the values and the location; its song table points at its own texts, and
    // it has no change listener.
    CAlarmConfig(const CAlarmConfig& other);
    CAlarmConfig& operator=(const CAlarmConfig& other);

    // The song texts by slot: entry 0 is m_strMusic1, 1 m_strMusic2, 2 m_strMusic3.
    std::string* const m_pMusicPath[3] = {&m_strMusic1, &m_strMusic2, &m_strMusic3};

    const IniLocation& location() const { return m_location; }

    // Reads the file once and sets every member of the settings-key table (SettingsKeys.h)
    // from it, repaired as the table says; returns 1.
    int Load();
    // The same from a reading that the caller made of this record's file (and may read more
    // keys from): a big file is then read once.
    int Load(const IniBatch& file);
    // Writes every key of the table in its order, then the keys of after in theirs (the
    // main window's position at close), with one atomic replacement of the file: a crash
    // leaves the old settings or the new ones. Returns 1, or 0 with IniLastError() naming
    // the first key that cannot be written, or why the file could not be replaced; either
    // way nothing of this save is written then.
    int Save(std::initializer_list<StateValue> after = {});

    int integer(SettingId id) const;
    const std::string& text(SettingId id) const;
    // A value as a dialog applies it. The listener hears of every key set this way, also of
    // one set to the value it had: what depends on a setting is refreshed after an applied
    // dialog even when nothing changed (a song file may have appeared meanwhile). Load and
    // writes straight to the members tell no one.
    void setInteger(SettingId id, int value);
    void setText(SettingId id, std::string value);

    using ChangeListener = std::function<void(SettingId)>;
    // One listener at a time; an empty one stops the calls.
    void setChangeListener(ChangeListener listener) { m_changeListener = std::move(listener); }

private:
    const SettingKey& keyOfType(SettingId id, SettingType type) const;

    IniLocation m_location;
    ChangeListener m_changeListener;
};
