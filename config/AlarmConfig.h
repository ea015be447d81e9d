// The one configuration record of the program and its load/save rules.
#pragma once

#include "config/IniAccess.h"

#include <initializer_list>
#include <string>

struct AlarmTime {
    int nHour = 0;        // 0..23
    int nMinuteIndex = 0; // 0..11; the minute is five times the index
};

class CAlarmConfig {
public:
    int m_nWakeLead = 0;
    int m_bLaunchMode = 0;
    int m_nNewsIndex = 0;
    int m_bManualTarget = 0;
    std::string m_strManualTarget;
    int m_bStopQuiz = 0;
    std::string* m_pMusicPath[3] = {nullptr, nullptr, nullptr};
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

    void InitMusicPathTable();
    // Reads the file once and sets every member of the settings-key table (SettingsKeys.h)
    // from it, repaired as the table says; returns 1.
    int Load();
    // Writes every key of the table in its order, then the keys of after in theirs (the
    // main window's position at close), with one atomic replacement of the file: a crash
    // leaves the old settings or the new ones. Returns 1, or 0 with IniLastError() naming
    // the first key that cannot be written, or why the file could not be replaced; either
    // way nothing of this save is written then.
    int Save(std::initializer_list<IniIntValue> after = {});
};

extern CAlarmConfig theConfig;
