// SPDX-License-Identifier: MIT
// Loading with defaults and repairs, and saving in one replacement, of the configuration record.
#include "config/AlarmConfig.h"
#include "config/IniAccess.h"
#include "config/SettingsKeys.h"
#include "config/WindowState.h"
#include "support/IniTestDir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QByteArray kNoInfo(INI_NO_INFO);

const SettingKey& entryFor(const QString& member)
{
    for (const SettingKey& entry : settingKeys()) {
        if (member == QLatin1String(entry.member))
            return entry;
    }
    qFatal("unknown member %s", qPrintable(member));
}

QVariant valueOf(const CAlarmConfig& config, const SettingKey& entry)
{
    if (entry.type == SettingType::Integer)
        return entry.integerOf(config);
    return QByteArray::fromStdString(entry.textOf(config));
}

// The keys whose members differ; none when every member is the same.
QByteArrayList differences(const CAlarmConfig& a, const CAlarmConfig& b)
{
    QByteArrayList keys;
    for (const SettingKey& entry : settingKeys()) {
        if (valueOf(a, entry) != valueOf(b, entry))
            keys << entry.key;
    }
    return keys;
}

// A record with no member at its default, set member by member, so a save shows every key.
void fillNonDefault(CAlarmConfig& c)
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

// What Save writes for a record with every member at its default and these day times.
const QByteArray kDefaultGolden =
    "[TIME]\n"
    "MON_HOUR=1\nTUE_HOUR=2\nWED_HOUR=3\nTHU_HOUR=4\nFRI_HOUR=5\nSAT_HOUR=6\nSUN_HOUR=0\n"
    "EVDAY_HOUR=7\n"
    "MON_MINUTE=5\nTUE_MINUTE=6\nWED_MINUTE=7\nTHU_MINUTE=8\nFRI_MINUTE=9\nSAT_MINUTE=10\n"
    "SUN_MINUTE=4\nEVDAY_MINUTE=6\n"
    "[SNOOZE]\nSNZ_CHK=1\nSNZ_CNT=6\nSNZ_INTVL=2\n"
    "[MUSIC]\nMUSIC1_CHK=0\nMUSIC2_CHK=0\nMUSIC3_CHK=0\n"
    "MUSIC1=NO_INFO\nMUSIC2=NO_INFO\nMUSIC3=NO_INFO\nVOLUME_INC=0\nMAX_VOLUME=100\n"
    "[STOP]\nMALTI_ANS=0\n"
    "[NEWS]\nNEWS FLG=0\nNEWS LISTNUM=-61681\nMANUAL CFG=0\nMANUAL ADR=C:\\Program Files\\a.exe\n"
    "[STANDBY]\nWUP_TIME=5\n"
    "[POS]\nTOP=120\nLEFT=-8\n";

ino_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

class ConfigTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyKeyBindsItsOwnMember();
    void copiedRecordIsWholeAndItsOwn();
    void appliedValuesAreHeardByTheListener();
    void recordWithoutFolderReadsNothingAndWritesNothing();
    void windowStateTakesEachMissingKeyAsItsDefault_data();
    void windowStateTakesEachMissingKeyAsItsDefault();
    void windowStateWritesBesideTheRecord();
    void load_data();
    void load();
    void saveWritesEveryKeyInOrder_data();
    void saveWritesEveryKeyInOrder();
    void saveThenLoadGivesTheSameRecord();
    void saveReplacesSmallLetterKeysInPlace();
    void failedSaveWritesNothingAndKeepsItsReason_data();
    void failedSaveWritesNothingAndKeepsItsReason();
    void textThatCannotBeWrittenIsKeptAsRead();
    void killedSaveLeavesOldOrNewAndNoTemporaryFile();
    void shiftJisPathOf129CharactersSurvivesSave();
    void strayByteKeepsJapanesePaths();
    void largeFileLoadsQuickly();
    void saveOfABigFileChangesOnlyWhatItWrites();
};

void ConfigTest::everyKeyBindsItsOwnMember()
{
    CAlarmConfig config(IniLocation::nowhere());
    QSet<const void*> members;
    QSet<QByteArray> keys; // names compared as the file compares them, without regard to case
    for (const SettingKey& entry : settingKeys()) {
        const void* member = entry.type == SettingType::Integer ? static_cast<const void*>(&entry.integerOf(config))
                                                                : static_cast<const void*>(&entry.textOf(config));
        members << member;
        keys << (QByteArray(entry.section) + "/" + entry.key).toUpper();
        QCOMPARE(&settingKey(entry.id), &entry);
    }
    QCOMPARE(members.size(), qsizetype(settingKeys().size()));
    QCOMPARE(keys.size(), qsizetype(settingKeys().size()));
    // The window's own keys have a table of their own, and no key is in both.
    for (const StateKey& entry : stateKeys()) {
        keys << (QByteArray(entry.section) + "/" + entry.key).toUpper();
        QCOMPARE(&stateKey(entry.id), &entry);
    }
    QCOMPARE(keys.size(), qsizetype(settingKeys().size() + stateKeys().size()));

    // As a dialog finds the member behind a key.
    QCOMPARE(&settingKey(SettingId::SundayMinute).integerOf(config), &config.m_day[0].nMinuteIndex);
    QCOMPARE(&settingKey(SettingId::ManualTarget).textOf(config), &config.m_strManualTarget);
}

void ConfigTest::copiedRecordIsWholeAndItsOwn()
{
    IniTestDir dir;
    QVERIFY(dir.IsValid());
    CAlarmConfig original(dir.Location());
    original.m_strMusic1 = "/m/one.mp3";
    original.m_strMusic3 = "/m/three.mid";
    original.m_nWakeLead = 9;
    int heard = 0;
    original.setChangeListener([&heard](SettingId) { ++heard; });

    CAlarmConfig copy(original);
    CAlarmConfig assigned(IniLocation::nowhere());
    assigned = original;
    for (CAlarmConfig* record : {&copy, &assigned}) {
        // The song table points at the record's own texts, never into the original.
        for (int slot = 0; slot < 3; ++slot)
            QCOMPARE(record->m_pMusicPath[slot], &record->text(SettingId(int(SettingId::Music1) + slot)));
        QCOMPARE(*record->m_pMusicPath[2], std::string("/m/three.mid"));
        QCOMPARE(record->m_nWakeLead, 9);
        QCOMPARE(record->location().filePath(), original.location().filePath());
        // The listener stays with the record it was given to.
        record->setInteger(SettingId::WakeLead, 10);
    }
    QCOMPARE(heard, 0);
    QCOMPARE(original.m_nWakeLead, 9);
    QCOMPARE(*original.m_pMusicPath[0], std::string("/m/one.mp3"));
    QCOMPARE(copy.Save(), 1);
    QVERIFY(dir.ReadIni().contains("WUP_TIME=10\n"));
}

void ConfigTest::appliedValuesAreHeardByTheListener()
{
    IniTestDir dir;
    QVERIFY(dir.IsValid());
    dir.WriteIni("[STANDBY]\nWUP_TIME=7\n");
    CAlarmConfig config(dir.Location());
    QList<SettingId> heard;
    config.setChangeListener([&heard](SettingId id) { heard << id; });
    config.Load();
    QVERIFY(heard.isEmpty());

    config.setInteger(SettingId::WakeLead, 7); // the value it had: still heard
    config.setInteger(SettingId::MondayHour, 6);
    config.setText(SettingId::ManualTarget, "https://example.org/");
    QCOMPARE(heard, (QList<SettingId>{SettingId::WakeLead, SettingId::MondayHour, SettingId::ManualTarget}));
    QCOMPARE(config.m_day[1].nHour, 6);
    QCOMPARE(config.text(SettingId::ManualTarget), std::string("https://example.org/"));

    // A key asked for as what it is not is a fault of the caller, and changes nothing.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, config.setInteger(SettingId::Music1, 1));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, config.text(SettingId::WakeLead));
    QCOMPARE(heard.size(), 3);

    config.setChangeListener({});
    config.setInteger(SettingId::WakeLead, 8);
    QCOMPARE(heard.size(), 3);
}

void ConfigTest::recordWithoutFolderReadsNothingAndWritesNothing()
{
    // A record that no one gave a place: never the root folder's file, and a save says why.
    CAlarmConfig config(IniLocation::nowhere());
    QCOMPARE(config.Load(), 1);
    QCOMPARE(config.m_nWakeLead, 5);
    QCOMPARE(config.m_strMusic1, std::string(INI_NO_INFO));
    QCOMPARE(config.Save(), 0);
    QVERIFY2(IniLastError() == "[TIME] MON_HOUR: no folder for the settings file", IniLastError().c_str());
    QCOMPARE(config.location().filePath(), std::string());
    QCOMPARE(ReadIniInt(IniLocation::nowhere(), StateId::WindowTop), INI_MISSING);
    QCOMPARE(WriteIniInt(IniLocation::nowhere(), StateId::WindowTop, 3), 0);
}

void ConfigTest::windowStateTakesEachMissingKeyAsItsDefault_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("placed");
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::newRow("no file") << QByteArray() << false << 0 << 10;
    QTest::newRow("every key") << QByteArray("[POS]\nTOP=40\nLEFT=-7\n[TIME]\nSUS_HOUR=2\nSUS_MIN=45\n") << true << 2
                               << 45;
    QTest::newRow("no left") << QByteArray("[POS]\nTOP=40\n") << false << 0 << 10;
    QTest::newRow("no top") << QByteArray("[POS]\nLEFT=40\n") << false << 0 << 10;
    QTest::newRow("hours only") << QByteArray("[TIME]\nSUS_HOUR=3\n") << false << 3 << 10;
    QTest::newRow("minutes only") << QByteArray("[TIME]\nSUS_MIN=0\n") << false << 0 << 0;
}

void ConfigTest::windowStateTakesEachMissingKeyAsItsDefault()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, placed);
    QFETCH(int, hours);
    QFETCH(int, minutes);
    IniTestDir dir;
    dir.WriteIni(ini);
    const std::optional<WindowPosition> at = WindowState::readPosition(IniBatch(dir.Location()));
    QCOMPARE(at.has_value(), placed);
    if (placed) {
        QCOMPARE(at->top, 40);
        QCOMPARE(at->left, -7);
    }
    QCOMPARE(WindowState::readStandbyDelay(dir.Location()), (StandbyDelay{.hours = hours, .minutes = minutes}));
}

void ConfigTest::windowStateWritesBesideTheRecord()
{
    IniTestDir dir;
    CAlarmConfig config(dir.Location());
    QCOMPARE(config.Load(), 1);
    WindowState::writeStandbyDelay(dir.Location(), {.hours = 1, .minutes = 5});
    QCOMPARE(WindowState::saveWithPosition(config, {.left = 12, .top = 34}), 1);
    // The record's save keeps the delay and puts the position after the record's keys.
    QCOMPARE(WindowState::readStandbyDelay(dir.Location()), (StandbyDelay{.hours = 1, .minutes = 5}));
    const std::optional<WindowPosition> at = WindowState::readPosition(IniBatch(dir.Location()));
    QVERIFY(at);
    QCOMPARE(at->left, 12);
    QCOMPARE(at->top, 34);
    const QByteArray text = dir.ReadIni();
    QVERIFY2(text.indexOf("[POS]") > text.indexOf("SUS_MIN="), text.constData());
}

void ConfigTest::load_data()
{
    // clang-format off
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

    // 102 characters, 302 bytes: whole, since the limit counts characters.
    const QByteArray longPath = "//" + QByteArray("音").repeated(100);
    QTest::newRow("MUSIC1 Japanese path of 102 characters") << ("[MUSIC]\nMUSIC1=" + longPath + "\n") << QStringLiteral("m_strMusic1") << QVariant(longPath);
    QTest::newRow("MUSIC1 of 300 ASCII characters cut to 259") << ("[MUSIC]\nMUSIC1=/" + QByteArray(299, 'a') + "\n") << QStringLiteral("m_strMusic1") << QVariant("/" + QByteArray(258, 'a'));
    // clang-format on
}

void ConfigTest::load()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, member);
    QFETCH(QVariant, expected);

    IniTestDir dir;
    QVERIFY(dir.IsValid());
    dir.WriteIni(ini);
    CAlarmConfig config(dir.Location());
    QCOMPARE(config.Load(), 1);
    QCOMPARE(valueOf(config, entryFor(member)), expected);
    QCOMPARE(dir.ReadIni(), ini); // Load only reads
}

void ConfigTest::saveWritesEveryKeyInOrder_data()
{
    // clang-format off
    QTest::addColumn<bool>("positionInSave");
    QTest::newRow("position in the same replacement") << true;
    QTest::newRow("position written after Save") << false;
    // clang-format on
}

void ConfigTest::saveWritesEveryKeyInOrder()
{
    QFETCH(bool, positionInSave);
    IniTestDir dir;
    QVERIFY(dir.IsValid());
    CAlarmConfig config(dir.Location());
    QCOMPARE(config.Load(), 1);
    for (int day = 0; day < 7; ++day)
        config.m_day[day] = {day, day + 4};
    config.m_strManualTarget = "C:\\Program Files\\a.exe";
    if (positionInSave) {
        QCOMPARE(config.Save({{StateId::WindowTop, 120}, {StateId::WindowLeft, -8}}), 1);
    } else {
        QCOMPARE(config.Save(), 1);
        QCOMPARE(WriteIniInt(dir.Location(), StateId::WindowTop, 120), 1);
        QCOMPARE(WriteIniInt(dir.Location(), StateId::WindowLeft, -8), 1);
    }
    QCOMPARE(dir.ReadIni(), kDefaultGolden);
    QCOMPARE(dir.Entries(), QStringList{INI_FILE_NAME});
}

void ConfigTest::saveThenLoadGivesTheSameRecord()
{
    IniTestDir dir;
    QVERIFY(dir.IsValid());
    CAlarmConfig saved(dir.Location());
    fillNonDefault(saved);
    QCOMPARE(saved.Save(), 1);
    // Each member reached its own key.
    const QByteArray golden =
        "[TIME]\n"
        "MON_HOUR=11\nTUE_HOUR=12\nWED_HOUR=13\nTHU_HOUR=14\nFRI_HOUR=15\nSAT_HOUR=16\nSUN_HOUR=10\n"
        "EVDAY_HOUR=99\n"
        "MON_MINUTE=3\nTUE_MINUTE=4\nWED_MINUTE=5\nTHU_MINUTE=6\nFRI_MINUTE=7\nSAT_MINUTE=8\nSUN_MINUTE=2\n"
        "EVDAY_MINUTE=-3\n"
        "[SNOOZE]\nSNZ_CHK=0\nSNZ_CNT=3\nSNZ_INTVL=9\n"
        "[MUSIC]\nMUSIC1_CHK=1\nMUSIC2_CHK=1\nMUSIC3_CHK=1\n"
        "MUSIC1=/home/user/音楽/朝の歌.mp3\nMUSIC2=/m/\"quoted name\".wav\nMUSIC3=/m/a = b ; c.mid\n"
        "VOLUME_INC=1\nMAX_VOLUME=0\n"
        "[STOP]\nMALTI_ANS=1\n"
        "[NEWS]\nNEWS FLG=1\nNEWS LISTNUM=-1\nMANUAL CFG=1\nMANUAL ADR=https://example.org/?a=1&b=2\n"
        "[STANDBY]\nWUP_TIME=20\n";
    QCOMPARE(dir.ReadIni(), golden);

    CAlarmConfig loaded(dir.Location());
    QCOMPARE(loaded.Load(), 1);
    QCOMPARE(differences(loaded, saved), QByteArrayList());
    // The song table follows the texts that Load filled.
    QCOMPARE(*loaded.m_pMusicPath[0], saved.m_strMusic1);
    QCOMPARE(*loaded.m_pMusicPath[2], saved.m_strMusic3);

    // Saving what was loaded does not even replace the file.
    const ino_t before = inodeOf(dir.IniPath());
    QCOMPARE(loaded.Save(), 1);
    QCOMPARE(dir.ReadIni(), golden);
    QCOMPARE(inodeOf(dir.IniPath()), before);
}

void ConfigTest::saveReplacesSmallLetterKeysInPlace()
{
    IniTestDir dir;
    QVERIFY(dir.IsValid());
    dir.WriteIni("[time]\r\nmon_hour=5\r\n\r\n[Pos]\r\nTOP=3\r\n");
    CAlarmConfig config(dir.Location());
    config.Load();
    QCOMPARE(config.m_day[1].nHour, 5);
    config.m_day[1].nHour = 6;
    QCOMPARE(config.Save({{StateId::WindowTop, 4}, {StateId::WindowLeft, 9}}), 1);

    const QByteArray file = dir.ReadIni();
    QVERIFY2(file.startsWith("[time]\r\nmon_hour=6\r\nTUE_HOUR=7\r\n"), file.constData());
    QVERIFY(!file.contains("[TIME]"));
    QVERIFY(!file.contains("MON_HOUR"));
    QVERIFY(file.contains("EVDAY_MINUTE=6\r\n\r\n[Pos]\r\nTOP=4\r\nLEFT=9\r\n[SNOOZE]\r\n"));
    QVERIFY(!file.contains("[POS]"));
    // Every new line took the CR LF of the file, and no blank line came in.
    QCOMPARE(file.count('\n'), file.count("\r\n"));
    QCOMPARE(file.count("\r\n\r\n"), 1);
}

void ConfigTest::failedSaveWritesNothingAndKeepsItsReason_data()
{
    // clang-format off
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QByteArray>("reason");
    // A text that cannot be one line of the file refuses the whole save, and says which key.
    QTest::newRow("text with a line break") << QStringLiteral("line-break") << QByteArray("[NEWS] MANUAL ADR: value holds a line break");
    // Its owner made it read-only: not replaced behind their back, even by root.
    QTest::newRow("read-only file") << QStringLiteral("read-only") << QByteArray("[TIME] MON_HOUR: cannot replace the read-only file");
    QTest::newRow("directory is a file") << QStringLiteral("dir-is-file") << QByteArray("[TIME] MON_HOUR: cannot open");
    // clang-format on
}

void ConfigTest::failedSaveWritesNothingAndKeepsItsReason()
{
    QFETCH(QString, setup);
    QFETCH(QByteArray, reason);

    IniTestDir dir;
    QVERIFY(dir.IsValid());
    const QByteArray before("[STANDBY]\nWUP_TIME=7\n[POS]\nTOP=1\n");
    dir.WriteIni(before);
    // The file itself taken for the folder of the settings file.
    const IniLocation location =
        setup == "dir-is-file" ? IniTestDir::At(QFile::encodeName(dir.IniPath())) : dir.Location();
    CAlarmConfig config(location);
    config.Load();
    config.m_nWakeLead = 12;
    if (setup == "line-break")
        config.m_strManualTarget = "http://a/\n[STANDBY]\nWUP_TIME=3";
    else if (setup == "read-only")
        QCOMPARE(::chmod(QFile::encodeName(dir.IniPath()).constData(), 0444), 0);

    QCOMPARE(config.Save({{StateId::WindowTop, 2}}), 0);
    const QByteArray error = QByteArray::fromStdString(IniLastError());
    QVERIFY2(error.startsWith(reason), error.constData());
    QCOMPARE(dir.ReadIni(), before);
    QCOMPARE(dir.Entries(), QStringList{INI_FILE_NAME});

    // A later write that changes nothing, as the window position after an unchanged close,
    // leaves the reason of the failure in place.
    if (setup != "dir-is-file")
        QCOMPARE(WriteIniInt(location, StateId::WindowTop, 1), 1);
    QCOMPARE(QByteArray::fromStdString(IniLastError()), error);
}

void ConfigTest::textThatCannotBeWrittenIsKeptAsRead()
{
    IniTestDir dir;
    QVERIFY(dir.IsValid());
    // A lone CR inside a line and a zero byte: no line can be written with either.
    const QByteArray adr = QByteArray("MANUAL ADR=http://a/\rb\0c\n", 25);
    dir.WriteIni("[NEWS]\n" + adr);
    CAlarmConfig config(dir.Location());
    config.Load();
    QCOMPARE(config.m_strManualTarget, std::string("http://a/\rb\0c", 13));
    config.m_nWakeLead = 12;
    QCOMPARE(config.Save(), 1);
    QVERIFY(dir.ReadIni().startsWith("[NEWS]\n" + adr));
    CAlarmConfig reloaded(dir.Location());
    reloaded.Load();
    QCOMPARE(reloaded.m_nWakeLead, 12);

    // Changed, it is refused as any other such text.
    config.m_strManualTarget = "http://a/\rc";
    QCOMPARE(config.Save(), 0);
    QVERIFY(IniLastError().starts_with("[NEWS] MANUAL ADR: "));
}

void ConfigTest::killedSaveLeavesOldOrNewAndNoTemporaryFile()
{
    IniTestDir dir;
    QVERIFY(dir.IsValid());
    CAlarmConfig oldRecord(dir.Location());
    oldRecord.Load();
    CAlarmConfig newRecord(dir.Location());
    fillNonDefault(newRecord);
    newRecord.m_day[4].nMinuteIndex = 11;
    QCOMPARE(differences(oldRecord, newRecord).size(), qsizetype(settingKeys().size()));

    // Kills land anywhere from before the first save to deep in the saves that follow.
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(oldRecord.Save(), 1);
    int maxDelayMicroseconds = int(timer.nsecsElapsed() / 1000) * 3 + 2000;

    std::mt19937 random(20240601);
    int sawOld = 0;
    int sawNew = 0;
    int sawTemporary = 0;
    // At least 60 rounds, and on until both outcomes have been seen: on a slow build or a
    // loaded machine a child may not finish a save within the first delays, which then grow.
    for (int round = 0; round < 60 || ((sawOld == 0 || sawNew == 0) && round < 400); ++round) {
        if (round >= 10 && round % 10 == 0 && (sawOld == 0 || sawNew == 0))
            maxDelayMicroseconds = std::min(maxDelayMicroseconds * 2, 2000000);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            for (int i = 0;; ++i)
                (i % 2 == 0 ? newRecord : oldRecord).Save();
        }
        ::usleep(std::uniform_int_distribution<int>(0, maxDelayMicroseconds)(random));
        QCOMPARE(::kill(child, SIGKILL), 0);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);

        CAlarmConfig loaded(dir.Location());
        loaded.Load();
        const QByteArrayList fromOld = differences(loaded, oldRecord);
        const QByteArrayList fromNew = differences(loaded, newRecord);
        QVERIFY2(fromOld.isEmpty() || fromNew.isEmpty(),
                 "a mix: new " + fromOld.join(", ") + "; old " + fromNew.join(", "));
        (fromOld.isEmpty() ? sawOld : sawNew) += 1;
        if (dir.Entries().size() > 1)
            ++sawTemporary;

        // The next write, whether it changes the file or not, clears what the kill left.
        if (round % 2 == 0)
            QCOMPARE(loaded.Save(), 1);
        else
            QCOMPARE(WriteIniInt(dir.Location(), StateId::WindowTop, round), 1);
        QCOMPARE(dir.Entries(), QStringList{INI_FILE_NAME});
    }
    qInfo("old %d, new %d, temporary file left by the kill %d", sawOld, sawNew, sawTemporary);
    QVERIFY(sawOld > 0 && sawNew > 0);
}

void ConfigTest::shiftJisPathOf129CharactersSurvivesSave()
{
    // 表 示 ソ あ い in Shift-JIS and in UTF-8: two bytes each there, three here.
    const QByteArray sjisChars[] = {"\x95\\", "\x8e\xa6", "\x83\\", "\x82\xa0", "\x82\xa2"};
    const QByteArray utf8Chars[] = {"表", "示", "ソ", "あ", "い"};
    QByteArray sjisPath = "C:\\";
    QByteArray utf8Path = "C:\\";
    for (int i = 0; i < 126; ++i) {
        sjisPath += sjisChars[i % 5];
        utf8Path += utf8Chars[i % 5];
    }
    QCOMPARE(sjisPath.size(), 255); // as the Windows program stores it: at most 259 bytes
    QCOMPARE(QString::fromUtf8(utf8Path).size(), 129);

    IniTestDir dir;
    QVERIFY(dir.IsValid());
    dir.WriteIni("[MUSIC]\r\nMUSIC1_CHK=1\r\nMUSIC1=" + sjisPath + "\r\n");
    CAlarmConfig config(dir.Location());
    config.Load();
    QCOMPARE(QByteArray::fromStdString(config.m_strMusic1), utf8Path);
    QCOMPARE(config.Save(), 1);
    QVERIFY(dir.ReadIni().startsWith("[MUSIC]\r\nMUSIC1_CHK=1\r\nMUSIC1=" + utf8Path + "\r\n"));

    CAlarmConfig reloaded(dir.Location());
    reloaded.Load();
    QCOMPARE(differences(reloaded, config), QByteArrayList());
}

void ConfigTest::strayByteKeepsJapanesePaths()
{
    IniTestDir dir;
    QVERIFY(dir.IsValid());
    // One byte of Latin-1 in a hand-edited line, one damaged byte in a song path.
    const QByteArray music1 = "MUSIC1=/home/u/音楽/朝の歌.mp3\n";
    const QByteArray music2 = "MUSIC2=/home/u/音楽/目覚まし.wav\n";
    const QByteArray note = "[NOTE]\nby=Ren\xE9\n";
    dir.WriteIni("[MUSIC]\n" + music1 + music2 + "MUSIC3=/home/u/\xE9\x9F/鐘.mid\n" + note);

    CAlarmConfig config(dir.Location());
    config.Load();
    QCOMPARE(config.m_strMusic1, std::string("/home/u/音楽/朝の歌.mp3"));
    QCOMPARE(config.m_strMusic2, std::string("/home/u/音楽/目覚まし.wav"));
    QCOMPARE(config.m_strMusic3, std::string("/home/u/\uFFFD\uFFFD/鐘.mid"));

    config.m_nMaxVolume = 50;
    QCOMPARE(config.Save(), 1);
    // Lines that Save replaces with what they read as keep their bytes, and so does every
    // line it does not touch; the damaged path is written as it read.
    const QByteArray file = dir.ReadIni();
    QVERIFY2(file.startsWith("[MUSIC]\n" + music1 + music2 + "MUSIC3=/home/u/\uFFFD\uFFFD/鐘.mid\n"), file.constData());
    QVERIFY(file.contains("\n" + note));

    CAlarmConfig reloaded(dir.Location());
    reloaded.Load();
    QCOMPARE(differences(reloaded, config), QByteArrayList());
}

void ConfigTest::largeFileLoadsQuickly()
{
    constexpr qsizetype kLargeFileBytes = qsizetype(50) << 20; // 50 MiB
    IniTestDir dir;
    QVERIFY(dir.IsValid());
    QByteArray ini = "[TIME]\nMON_HOUR=9\n[HISTORY]\n";
    const QByteArray line = "entry=/home/user/music/an old song that someone played once.mp3\n";
    ini.reserve(kLargeFileBytes + 100);
    for (int i = 0; ini.size() < kLargeFileBytes; ++i)
        ini += QByteArray::number(i) + line;
    ini += "[STANDBY]\nWUP_TIME=12\n";
    dir.WriteIni(ini);

    QElapsedTimer timer;
    timer.start();
    CAlarmConfig config(dir.Location());
    config.Load();
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(config.m_day[1].nHour, 9);
    QCOMPARE(config.m_nWakeLead, 12);
    QCOMPARE(config.m_nSnoozeLimit, 6);
    // Read once, not once a key: well under a second on any machine this runs on.
    QVERIFY2(elapsed < 5000, qPrintable(QString::number(elapsed)));
}

void ConfigTest::saveOfABigFileChangesOnlyWhatItWrites()
{
    // What years of hand edits and other tools leave: thousands of sections, comments,
    // blank lines, lines of a megabyte, a section of the program's spelt otherwise among
    // them, a second one of a name that must not be read, and a key behind a long section.
    IniTestDir dir;
    QVERIFY(dir.IsValid());
    QByteArray before = "; notes\n[TIME]\nMON_HOUR=6\n";
    for (int section = 0; section < 20000; ++section) {
        before += "[TOOL." + QByteArray::number(section) + "] x\n; comment\nk=" + QByteArray::number(section) + "\n\n";
        if (section % 5000 == 1)
            before += "BLOB=" + QByteArray(1 << 20, 'x') + "\n";
        if (section == 12345)
            before += "  [ snooze ]  \nSNZ_INTVL=4\nSNZ_CNT=6\nSNZ_CHK=1\n";
    }
    before += "[SNOOZE]\nSNZ_INTVL=9\n[STANDBY]\n";
    for (int i = 0; i < 20000; ++i)
        before += "other" + QByteArray::number(i) + "=1\n";
    before += "WUP_TIME=10\n";
    dir.WriteIni(before);

    CAlarmConfig config(dir.Location());
    config.Load();
    QCOMPARE(config.m_day[1].nHour, 6);
    QCOMPARE(config.m_nSnoozeInterval, 4);
    QCOMPARE(config.m_nWakeLead, 10);
    config.m_nSnoozeInterval = 1;
    QCOMPARE(config.Save({{StateId::WindowTop, 7}, {StateId::WindowLeft, 8}}), 1);

    // Every key the record holds is written, and every other byte stays: keys missing from
    // the file land after the last line of their section, in the order of the save.
    QByteArray expected = before;
    expected.replace("SNZ_INTVL=4\n", "SNZ_INTVL=1\n");
    expected.replace("[TIME]\nMON_HOUR=6\n",
                     "[TIME]\nMON_HOUR=6\nTUE_HOUR=7\nWED_HOUR=7\nTHU_HOUR=7\nFRI_HOUR=7\nSAT_HOUR=7\nSUN_HOUR=7\n"
                     "EVDAY_HOUR=7\nMON_MINUTE=6\nTUE_MINUTE=6\nWED_MINUTE=6\nTHU_MINUTE=6\nFRI_MINUTE=6\n"
                     "SAT_MINUTE=6\nSUN_MINUTE=6\nEVDAY_MINUTE=6\n");
    expected += "[MUSIC]\nMUSIC1_CHK=0\nMUSIC2_CHK=0\nMUSIC3_CHK=0\nMUSIC1=NO_INFO\nMUSIC2=NO_INFO\nMUSIC3=NO_INFO\n"
                "VOLUME_INC=0\nMAX_VOLUME=100\n[STOP]\nMALTI_ANS=0\n[NEWS]\nNEWS FLG=0\nNEWS LISTNUM=-61681\n"
                "MANUAL CFG=0\nMANUAL ADR=NO_INFO\n[POS]\nTOP=7\nLEFT=8\n";
    const QByteArray after = dir.ReadIni();
    QCOMPARE(after.size(), expected.size());
    QVERIFY(after == expected);

    // Saved again unchanged, it is not written at all: a read-only file is no failure then.
    QCOMPARE(::chmod(QFile::encodeName(dir.IniPath()).constData(), 0444), 0);
    CAlarmConfig reloaded(dir.Location());
    reloaded.Load();
    QCOMPARE(reloaded.Save({{StateId::WindowTop, 7}, {StateId::WindowLeft, 8}}), 1);
    QVERIFY(dir.ReadIni() == expected);
}

QTEST_GUILESS_MAIN(ConfigTest)
#include "tst_config.moc"
