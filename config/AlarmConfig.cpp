// Loading, repairing and saving the configuration record.
#include "config/AlarmConfig.h"

#include "config/IniAccess.h"
#include "config/ProfileFile.h"

CAlarmConfig theConfig;

namespace {

// Weekday keys in the order the file is read and written, Monday first; dayIndex is the
// m_day entry (0 = Sunday).
struct WeekdayKey {
    const char* hourKey;
    const char* minuteKey;
    int dayIndex;
};

constexpr WeekdayKey kWeekdays[] = {
    {"MON_HOUR", "MON_MINUTE", 1}, {"TUE_HOUR", "TUE_MINUTE", 2}, {"WED_HOUR", "WED_MINUTE", 3},
    {"THU_HOUR", "THU_MINUTE", 4}, {"FRI_HOUR", "FRI_MINUTE", 5}, {"SAT_HOUR", "SAT_MINUTE", 6},
    {"SUN_HOUR", "SUN_MINUTE", 0},
};

int ReadOr(const char* section, const char* key, int whenMissing)
{
    const int value = ReadIniInt(section, key);
    return value == INI_MISSING ? whenMissing : value;
}

// Missing → whenMissing, then outside low..high → whenOutside.
int ReadRanged(const char* section, const char* key, int whenMissing, int low, int high, int whenOutside)
{
    const int value = ReadOr(section, key, whenMissing);
    return (value < low || value > high) ? whenOutside : value;
}

std::string ReadText(const char* section, const char* key, char (&buffer)[260])
{
    ReadIniString(section, key, buffer);
    return buffer;
}

// Collects the results of a run of writes; every write is tried, the first failure is kept.
class WriteBatch {
public:
    void Int(const char* section, const char* key, int value) { Note(WriteIniInt(section, key, value)); }
    void Text(const char* section, const char* key, const std::string& text)
    {
        Note(WriteIniString(section, key, text));
    }
    int Finish() const
    {
        if (m_failed)
            profile::SetIniLastError(m_firstError);
        return m_failed ? 0 : 1;
    }

private:
    void Note(int result)
    {
        if (result == 1 || m_failed)
            return;
        m_failed = true;
        m_firstError = IniLastError();
    }

    bool m_failed = false;
    std::string m_firstError;
};

} // namespace

void CAlarmConfig::InitMusicPathTable()
{
    m_pMusicPath[0] = &m_strMusic1;
    m_pMusicPath[1] = &m_strMusic2;
    m_pMusicPath[2] = &m_strMusic3;
}

int CAlarmConfig::Load()
{
    for (const WeekdayKey& day : kWeekdays)
        m_day[day.dayIndex].nHour = ReadOr("TIME", day.hourKey, 7);
    for (const WeekdayKey& day : kWeekdays)
        m_day[day.dayIndex].nMinuteIndex = ReadOr("TIME", day.minuteKey, 6);
    for (AlarmTime& day : m_day) {
        if (day.nHour < 0 || day.nHour > 23)
            day.nHour = 7;
        if (day.nMinuteIndex < 0 || day.nMinuteIndex > 11)
            day.nMinuteIndex = 6;
    }
    m_everyDay.nHour = ReadOr("TIME", "EVDAY_HOUR", 7);
    m_everyDay.nMinuteIndex = ReadOr("TIME", "EVDAY_MINUTE", 6);

    m_bSnooze = ReadRanged("SNOOZE", "SNZ_CHK", 1, 0, 1, 1);
    // A stored count out of range means three snoozes, a missing one means unlimited.
    m_nSnoozeLimit = ReadRanged("SNOOZE", "SNZ_CNT", 6, 0, 6, 1);
    m_nSnoozeInterval = ReadRanged("SNOOZE", "SNZ_INTVL", 2, 0, 9, 2);

    m_bMusic1On = ReadRanged("MUSIC", "MUSIC1_CHK", 0, 0, 1, 1);
    m_bMusic2On = ReadRanged("MUSIC", "MUSIC2_CHK", 0, 0, 1, 1);
    m_bMusic3On = ReadRanged("MUSIC", "MUSIC3_CHK", 0, 0, 1, 1);

    char buffer[260];
    m_strMusic1 = ReadText("MUSIC", "MUSIC1", buffer);
    m_strMusic2 = ReadText("MUSIC", "MUSIC2", buffer);
    m_strMusic3 = ReadText("MUSIC", "MUSIC3", buffer);

    m_bVolumeRamp = ReadRanged("MUSIC", "VOLUME_INC", 0, 0, 1, 0);
    m_nMaxVolume = ReadRanged("MUSIC", "MAX_VOLUME", 100, 0, 100, 100);

    m_bStopQuiz = ReadRanged("STOP", "MALTI_ANS", 0, 0, 1, 0);

    m_bLaunchMode = ReadRanged("NEWS", "NEWS FLG", 0, 0, 1, 0);
    // Guarded by the launch-target dialog and the users of the news list, not here.
    m_nNewsIndex = ReadIniInt("NEWS", "NEWS LISTNUM");
    m_bManualTarget = ReadRanged("NEWS", "MANUAL CFG", 0, 0, 1, 0);
    m_strManualTarget = ReadText("NEWS", "MANUAL ADR", buffer);

    m_nWakeLead = ReadRanged("STANDBY", "WUP_TIME", 5, 3, 20, 5);
    return 1;
}

int CAlarmConfig::Save()
{
    WriteBatch batch;
    for (const WeekdayKey& day : kWeekdays)
        batch.Int("TIME", day.hourKey, m_day[day.dayIndex].nHour);
    batch.Int("TIME", "EVDAY_HOUR", m_everyDay.nHour);
    for (const WeekdayKey& day : kWeekdays)
        batch.Int("TIME", day.minuteKey, m_day[day.dayIndex].nMinuteIndex);
    batch.Int("TIME", "EVDAY_MINUTE", m_everyDay.nMinuteIndex);

    batch.Int("SNOOZE", "SNZ_CHK", m_bSnooze);
    batch.Int("SNOOZE", "SNZ_CNT", m_nSnoozeLimit);
    batch.Int("SNOOZE", "SNZ_INTVL", m_nSnoozeInterval);

    batch.Int("MUSIC", "MUSIC1_CHK", m_bMusic1On);
    batch.Int("MUSIC", "MUSIC2_CHK", m_bMusic2On);
    batch.Int("MUSIC", "MUSIC3_CHK", m_bMusic3On);
    batch.Text("MUSIC", "MUSIC1", m_strMusic1);
    batch.Text("MUSIC", "MUSIC2", m_strMusic2);
    batch.Text("MUSIC", "MUSIC3", m_strMusic3);
    batch.Int("MUSIC", "VOLUME_INC", m_bVolumeRamp);
    batch.Int("MUSIC", "MAX_VOLUME", m_nMaxVolume);

    batch.Int("STOP", "MALTI_ANS", m_bStopQuiz);

    batch.Int("NEWS", "NEWS FLG", m_bLaunchMode);
    batch.Int("NEWS", "NEWS LISTNUM", m_nNewsIndex);
    batch.Int("NEWS", "MANUAL CFG", m_bManualTarget);
    batch.Text("NEWS", "MANUAL ADR", m_strManualTarget);

    batch.Int("STANDBY", "WUP_TIME", m_nWakeLead);
    return batch.Finish();
}
