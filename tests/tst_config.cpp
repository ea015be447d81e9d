// Loading with defaults and repairs, and saving in the fixed key order, of the configuration record.
#include "config/AlarmConfig.h"
#include "config/IniAccess.h"
#include "support/IniTestDir.h"

#include <QTest>

#include <functional>
#include <map>

namespace {

using Getter = std::function<QVariant(const CAlarmConfig&)>;

// Every member of the record by name, so table rows say which one they check.
const std::map<QString, Getter>& Fields()
{
    static const std::map<QString, Getter> fields = [] {
        std::map<QString, Getter> m;
        for (int day = 0; day < 7; ++day) {
            m[QStringLiteral("m_day[%1].nHour").arg(day)] = [day](const CAlarmConfig& c) { return QVariant(c.m_day[day].nHour); };
            m[QStringLiteral("m_day[%1].nMinuteIndex").arg(day)] = [day](const CAlarmConfig& c) { return QVariant(c.m_day[day].nMinuteIndex); };
        }
        m["m_everyDay.nHour"] = [](const CAlarmConfig& c) { return QVariant(c.m_everyDay.nHour); };
        m["m_everyDay.nMinuteIndex"] = [](const CAlarmConfig& c) { return QVariant(c.m_everyDay.nMinuteIndex); };
        m["m_bSnooze"] = [](const CAlarmConfig& c) { return QVariant(c.m_bSnooze); };
        m["m_nSnoozeLimit"] = [](const CAlarmConfig& c) { return QVariant(c.m_nSnoozeLimit); };
        m["m_nSnoozeInterval"] = [](const CAlarmConfig& c) { return QVariant(c.m_nSnoozeInterval); };
        m["m_bMusic1On"] = [](const CAlarmConfig& c) { return QVariant(c.m_bMusic1On); };
        m["m_bMusic2On"] = [](const CAlarmConfig& c) { return QVariant(c.m_bMusic2On); };
        m["m_bMusic3On"] = [](const CAlarmConfig& c) { return QVariant(c.m_bMusic3On); };
        m["m_strMusic1"] = [](const CAlarmConfig& c) { return QVariant(QByteArray::fromStdString(c.m_strMusic1)); };
        m["m_strMusic2"] = [](const CAlarmConfig& c) { return QVariant(QByteArray::fromStdString(c.m_strMusic2)); };
        m["m_strMusic3"] = [](const CAlarmConfig& c) { return QVariant(QByteArray::fromStdString(c.m_strMusic3)); };
        m["m_bVolumeRamp"] = [](const CAlarmConfig& c) { return QVariant(c.m_bVolumeRamp); };
        m["m_nMaxVolume"] = [](const CAlarmConfig& c) { return QVariant(c.m_nMaxVolume); };
        m["m_bStopQuiz"] = [](const CAlarmConfig& c) { return QVariant(c.m_bStopQuiz); };
        m["m_bLaunchMode"] = [](const CAlarmConfig& c) { return QVariant(c.m_bLaunchMode); };
        m["m_nNewsIndex"] = [](const CAlarmConfig& c) { return QVariant(c.m_nNewsIndex); };
        m["m_bManualTarget"] = [](const CAlarmConfig& c) { return QVariant(c.m_bManualTarget); };
        m["m_strManualTarget"] = [](const CAlarmConfig& c) { return QVariant(QByteArray::fromStdString(c.m_strManualTarget)); };
        m["m_nWakeLead"] = [](const CAlarmConfig& c) { return QVariant(c.m_nWakeLead); };
        return m;
    }();
    return fields;
}

QVariant Field(const CAlarmConfig& config, const QString& name)
{
    const auto it = Fields().find(name);
    if (it == Fields().end())
        qFatal("unknown member %s", qPrintable(name));
    return it->second(config);
}

const QByteArray kNoInfo(INI_NO_INFO);

// A record with no member at its default, so a round trip shows every key.
void FillNonDefault(CAlarmConfig& c)
{
    for (int day = 0; day < 7; ++day)
        c.m_day[day] = {day + 10, day + 2};
    c.m_everyDay = {99, -3};
    c.m_bSnooze = 0;
    c.m_nSnoozeLimit = 3;
    c.m_nSnoozeInterval = 9;
    c.m_bMusic1On = 1;
    c.m_bMusic2On = 1;
    c.m_bMusic3On = 1;
    c.m_strMusic1 = "/home/user/音楽/朝の歌.mp3";
    c.m_strMusic2 = "/m/\"quoted name\".wav";
    c.m_strMusic3 = "/m/a = b ; c.mid";
    c.m_bVolumeRamp = 1;
    c.m_nMaxVolume = 0;
    c.m_bStopQuiz = 1;
    c.m_bLaunchMode = 1;
    c.m_nNewsIndex = -1;
    c.m_bManualTarget = 1;
    c.m_strManualTarget = "https://example.org/?a=1&b=2";
    c.m_nWakeLead = 20;
}

} // namespace

class ConfigTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void load_data();
    void load();
    void saveWritesEveryKeyInOrder();
    void saveThenLoadGivesTheSameRecord();
    void saveReplacesSmallLetterKeysInPlace();
    void saveTriesEveryKeyAndReportsTheFirstFailure();
};

void ConfigTest::load_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QVariant>("expected");

    // No file at all: 07:30 every day, snooze on and unlimited every 5 minutes, and so on.
    const QByteArray none;
    for (int day = 0; day < 7; ++day) {
        QTest::addRow("no file: m_day[%d].nHour", day) << none << QStringLiteral("m_day[%1].nHour").arg(day) << QVariant(7);
        QTest::addRow("no file: m_day[%d].nMinuteIndex", day) << none << QStringLiteral("m_day[%1].nMinuteIndex").arg(day) << QVariant(6);
    }
    const std::pair<const char*, QVariant> defaults[] = {
        {"m_everyDay.nHour", 7}, {"m_everyDay.nMinuteIndex", 6}, {"m_bSnooze", 1}, {"m_nSnoozeLimit", 6},
        {"m_nSnoozeInterval", 2}, {"m_bMusic1On", 0}, {"m_bMusic2On", 0}, {"m_bMusic3On", 0},
        {"m_strMusic1", kNoInfo}, {"m_strMusic2", kNoInfo}, {"m_strMusic3", kNoInfo}, {"m_bVolumeRamp", 0},
        {"m_nMaxVolume", 100}, {"m_bStopQuiz", 0}, {"m_bLaunchMode", 0}, {"m_nNewsIndex", INI_MISSING},
        {"m_bManualTarget", 0}, {"m_strManualTarget", kNoInfo}, {"m_nWakeLead", 5},
    };
    for (const auto& [member, value] : defaults)
        QTest::addRow("no file: %s", member) << none << QString(member) << value;

    const struct {
        const char* name;
        const char* ini;
        const char* member;
        QVariant expected;
    } rows[] = {
        // Weekday keys land on the right m_day entry (0 = Sunday).
        {"MON_HOUR", "[TIME]\nMON_HOUR=23\n", "m_day[1].nHour", 23},
        {"SAT_MINUTE", "[TIME]\nSAT_MINUTE=11\n", "m_day[6].nMinuteIndex", 11},
        {"SUN_HOUR", "[TIME]\nSUN_HOUR=0\n", "m_day[0].nHour", 0},
        {"SUN_MINUTE", "[TIME]\nSUN_MINUTE=0\n", "m_day[0].nMinuteIndex", 0},
        {"MON_HOUR 24", "[TIME]\nMON_HOUR=24\n", "m_day[1].nHour", 7},
        {"MON_HOUR -1", "[TIME]\nMON_HOUR=-1\n", "m_day[1].nHour", 7},
        {"MON_MINUTE 12", "[TIME]\nMON_MINUTE=12\n", "m_day[1].nMinuteIndex", 6},
        {"MON_MINUTE 11", "[TIME]\nMON_MINUTE=11\n", "m_day[1].nMinuteIndex", 11},
        {"FRI_MINUTE -1", "[TIME]\nFRI_MINUTE=-1\n", "m_day[5].nMinuteIndex", 6},
        {"WED_HOUR wraps to 5", "[TIME]\nWED_HOUR=4294967301\n", "m_day[3].nHour", 5},
        {"THU_HOUR empty", "[TIME]\nTHU_HOUR=\n", "m_day[4].nHour", 7},
        {"TUE_HOUR text", "[TIME]\nTUE_HOUR=abc\n", "m_day[2].nHour", 0},
        {"EVDAY_HOUR 99 kept", "[TIME]\nEVDAY_HOUR=99\n", "m_everyDay.nHour", 99},
        {"EVDAY_MINUTE -5 kept", "[TIME]\nEVDAY_MINUTE=-5\n", "m_everyDay.nMinuteIndex", -5},
        {"SNZ_CHK 0", "[SNOOZE]\nSNZ_CHK=0\n", "m_bSnooze", 0},
        {"SNZ_CHK 2", "[SNOOZE]\nSNZ_CHK=2\n", "m_bSnooze", 1},
        {"SNZ_CNT missing in its section", "[SNOOZE]\nSNZ_CHK=1\n", "m_nSnoozeLimit", 6},
        {"SNZ_CNT 9", "[SNOOZE]\nSNZ_CNT=9\n", "m_nSnoozeLimit", 1},
        {"SNZ_CNT -1", "[SNOOZE]\nSNZ_CNT=-1\n", "m_nSnoozeLimit", 1},
        {"SNZ_CNT 0", "[SNOOZE]\nSNZ_CNT=0\n", "m_nSnoozeLimit", 0},
        // The marker itself, stored, reads as a missing key.
        {"SNZ_CNT -61681", "[SNOOZE]\nSNZ_CNT=-61681\n", "m_nSnoozeLimit", 6},
        {"SNZ_INTVL 10", "[SNOOZE]\nSNZ_INTVL=10\n", "m_nSnoozeInterval", 2},
        {"SNZ_INTVL 9", "[SNOOZE]\nSNZ_INTVL=9\n", "m_nSnoozeInterval", 9},
        {"MUSIC2_CHK 5", "[MUSIC]\nMUSIC2_CHK=5\n", "m_bMusic2On", 1},
        {"MUSIC1_CHK -1", "[MUSIC]\nMUSIC1_CHK=-1\n", "m_bMusic1On", 1},
        {"MUSIC3_CHK 1", "[MUSIC]\nMUSIC3_CHK=1\n", "m_bMusic3On", 1},
        {"MUSIC1 stored NO_INFO", "[MUSIC]\nMUSIC1=NO_INFO\n", "m_strMusic1", kNoInfo},
        {"MUSIC2 path", "[MUSIC]\nMUSIC2= /home/u/音楽/目覚まし.mp3 \n", "m_strMusic2", QByteArray("/home/u/音楽/目覚まし.mp3")},
        {"MUSIC3 empty", "[MUSIC]\nMUSIC3=\n", "m_strMusic3", QByteArray("")},
        {"VOLUME_INC 2", "[MUSIC]\nVOLUME_INC=2\n", "m_bVolumeRamp", 0},
        {"MAX_VOLUME 101", "[MUSIC]\nMAX_VOLUME=101\n", "m_nMaxVolume", 100},
        {"MAX_VOLUME -1", "[MUSIC]\nMAX_VOLUME=-1\n", "m_nMaxVolume", 100},
        {"MAX_VOLUME 0", "[MUSIC]\nMAX_VOLUME=0\n", "m_nMaxVolume", 0},
        {"MALTI_ANS 2", "[STOP]\nMALTI_ANS=2\n", "m_bStopQuiz", 0},
        {"MALTI_ANS 1", "[STOP]\nMALTI_ANS=1\n", "m_bStopQuiz", 1},
        {"NEWS FLG 2", "[NEWS]\nNEWS FLG=2\n", "m_bLaunchMode", 0},
        {"NEWS FLG 1", "[NEWS]\nNEWS FLG=1\n", "m_bLaunchMode", 1},
        {"NEWS FLG==1", "[NEWS]\nNEWS FLG==1\n", "m_bLaunchMode", 0},
        {"NEWS FLG without blank", "[NEWS]\nNEWSFLG=1\n", "m_bLaunchMode", 0},
        {"NEWS LISTNUM kept", "[NEWS]\nNEWS LISTNUM=42\n", "m_nNewsIndex", 42},
        {"NEWS LISTNUM negative kept", "[NEWS]\nNEWS LISTNUM=-7\n", "m_nNewsIndex", -7},
        {"MANUAL CFG 3", "[NEWS]\nMANUAL CFG=3\n", "m_bManualTarget", 0},
        {"MANUAL ADR", "[NEWS]\nMANUAL ADR=https://example.org/a?b=c\n", "m_strManualTarget", QByteArray("https://example.org/a?b=c")},
        {"WUP_TIME 2", "[STANDBY]\nWUP_TIME=2\n", "m_nWakeLead", 5},
        {"WUP_TIME 21", "[STANDBY]\nWUP_TIME=21\n", "m_nWakeLead", 5},
        {"WUP_TIME 20", "[STANDBY]\nWUP_TIME=20\n", "m_nWakeLead", 20},
        {"WUP_TIME 3", "[STANDBY]\nWUP_TIME=3\n", "m_nWakeLead", 3},
        {"small letters", "[time]\nmon_hour=5\n[snooze]\nsnz_cnt=3\n", "m_day[1].nHour", 5},
        {"small letters, other section", "[time]\nmon_hour=5\n[snooze]\nsnz_cnt=3\n", "m_nSnoozeLimit", 3},
        {"key in the wrong section", "[TIME]\nWUP_TIME=10\n", "m_nWakeLead", 5},
    };
    for (const auto& row : rows)
        QTest::newRow(row.name) << QByteArray(row.ini) << QString(row.member) << row.expected;

    // 2 + 85 × 3 = 257 bytes; the 86th character would end at byte 260.
    const QByteArray longPath = "//" + QByteArray("音").repeated(100);
    QTest::newRow("MUSIC1 cut to 259 bytes") << ("[MUSIC]\nMUSIC1=" + longPath + "\n") << QStringLiteral("m_strMusic1") << QVariant(longPath.left(257));
}

void ConfigTest::load()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, member);
    QFETCH(QVariant, expected);

    IniTestDir dir;
    QVERIFY(dir.IsValid());
    dir.WriteIni(ini);
    CAlarmConfig config;
    QCOMPARE(config.Load(), 1);
    QCOMPARE(Field(config, member), expected);
    QCOMPARE(dir.ReadIni(), ini); // Load only reads
}

void ConfigTest::saveWritesEveryKeyInOrder()
{
    IniTestDir dir;
    QVERIFY(dir.IsValid());
    QCOMPARE(theConfig.Load(), 1);
    for (int day = 0; day < 7; ++day)
        theConfig.m_day[day] = {day, day + 4};
    theConfig.m_strManualTarget = "C:\\Program Files\\a.exe";
    QCOMPARE(theConfig.Save(), 1);
    // Part of a first close, written right after Save.
    QCOMPARE(WriteIniInt("POS", "TOP", 120), 1);
    QCOMPARE(WriteIniInt("POS", "LEFT", -8), 1);

    const QByteArray golden = "[TIME]\n"
                              "MON_HOUR=1\nTUE_HOUR=2\nWED_HOUR=3\nTHU_HOUR=4\nFRI_HOUR=5\nSAT_HOUR=6\nSUN_HOUR=0\n"
                              "EVDAY_HOUR=7\n"
                              "MON_MINUTE=5\nTUE_MINUTE=6\nWED_MINUTE=7\nTHU_MINUTE=8\nFRI_MINUTE=9\nSAT_MINUTE=10\nSUN_MINUTE=4\n"
                              "EVDAY_MINUTE=6\n"
                              "[SNOOZE]\nSNZ_CHK=1\nSNZ_CNT=6\nSNZ_INTVL=2\n"
                              "[MUSIC]\nMUSIC1_CHK=0\nMUSIC2_CHK=0\nMUSIC3_CHK=0\n"
                              "MUSIC1=NO_INFO\nMUSIC2=NO_INFO\nMUSIC3=NO_INFO\nVOLUME_INC=0\nMAX_VOLUME=100\n"
                              "[STOP]\nMALTI_ANS=0\n"
                              "[NEWS]\nNEWS FLG=0\nNEWS LISTNUM=-61681\nMANUAL CFG=0\nMANUAL ADR=C:\\Program Files\\a.exe\n"
                              "[STANDBY]\nWUP_TIME=5\n"
                              "[POS]\nTOP=120\nLEFT=-8\n";
    QCOMPARE(dir.ReadIni(), golden);
    QCOMPARE(dir.Entries(), QStringList{INI_FILE_NAME});
}

void ConfigTest::saveThenLoadGivesTheSameRecord()
{
    IniTestDir dir;
    QVERIFY(dir.IsValid());
    CAlarmConfig saved;
    saved.InitMusicPathTable();
    FillNonDefault(saved);
    QCOMPARE(saved.Save(), 1);

    CAlarmConfig loaded;
    loaded.InitMusicPathTable();
    QCOMPARE(loaded.Load(), 1);
    for (const auto& [name, get] : Fields())
        QVERIFY2(get(loaded) == get(saved), qPrintable(name));
    // The song table follows the texts that Load filled.
    QCOMPARE(*loaded.m_pMusicPath[0], saved.m_strMusic1);
    QCOMPARE(*loaded.m_pMusicPath[2], saved.m_strMusic3);

    // Saving what was loaded changes nothing.
    const QByteArray first = dir.ReadIni();
    QCOMPARE(loaded.Save(), 1);
    QCOMPARE(dir.ReadIni(), first);
}

void ConfigTest::saveReplacesSmallLetterKeysInPlace()
{
    IniTestDir dir;
    QVERIFY(dir.IsValid());
    dir.WriteIni("[time]\r\nmon_hour=5\r\n\r\n[Pos]\r\nTOP=3\r\n");
    CAlarmConfig config;
    config.Load();
    QCOMPARE(config.m_day[1].nHour, 5);
    config.m_day[1].nHour = 6;
    QCOMPARE(config.Save(), 1);

    const QByteArray file = dir.ReadIni();
    QVERIFY2(file.startsWith("[time]\r\nmon_hour=6\r\nTUE_HOUR=7\r\n"), file.constData());
    QVERIFY(!file.contains("[TIME]"));
    QVERIFY(!file.contains("MON_HOUR"));
    QVERIFY(file.contains("EVDAY_MINUTE=6\r\n\r\n[Pos]\r\nTOP=3\r\n[SNOOZE]\r\n"));
    // Every new line took the CR LF of the file, and no blank line came in.
    QCOMPARE(file.count('\n'), file.count("\r\n"));
    QCOMPARE(file.count("\r\n\r\n"), 1);
}

void ConfigTest::saveTriesEveryKeyAndReportsTheFirstFailure()
{
    IniTestDir dir;
    QVERIFY(dir.IsValid());
    CAlarmConfig config;
    config.Load();
    config.m_nWakeLead = 12;
    // A text that cannot be one line of the file: this key fails, the others are written.
    config.m_strManualTarget = "http://a/\n[STANDBY]\nWUP_TIME=3";
    QCOMPARE(config.Save(), 0);
    QVERIFY2(IniLastError().find("MANUAL ADR") != std::string::npos, IniLastError().c_str());
    QCOMPARE(ReadIniInt("STANDBY", "WUP_TIME"), 12);
    char buffer[260];
    QCOMPARE(ReadIniString("NEWS", "MANUAL ADR", buffer), INI_MISSING);

    // Nothing can be written at all: every key fails, the first one is named.
    QFile plain(dir.Path() + "/plain");
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    IniTestDir::SetIniDir(QFile::encodeName(plain.fileName()));
    config.m_strManualTarget = "http://a/";
    QCOMPARE(config.Save(), 0);
    QVERIFY2(IniLastError().find("MON_HOUR") != std::string::npos, IniLastError().c_str());
}

QTEST_GUILESS_MAIN(ConfigTest)
#include "tst_config.moc"
