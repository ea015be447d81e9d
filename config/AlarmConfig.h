// The one configuration record of the program and its load/save rules.
#pragma once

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
    // Reads every key and repairs out-of-range values; returns 1.
    int Load();
    // Writes every key; returns 1, or 0 when any write failed (IniLastError() says why).
    int Save();
};

extern CAlarmConfig theConfig;
