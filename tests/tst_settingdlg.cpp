// SPDX-License-Identifier: MIT
// The settings dialog: what it shows of the settings record and what Apply gives back, the
// common time, the wake-up lead, the ways out that keep the record, choosing and testing
// songs, help and power settings, and the main window around it.
#include "base/DeliveredFile.h"
#include "base/DialogResult.h"
#include "config/AlarmConfig.h"
#include "config/SettingsKeys.h"
#include "res/NewsList.h"
#include "support/MainWindowFixture.h"
#include "support/RecordingShellOpen.h"
#include "ui/ColorStatic.h"
#include "ui/LaunchDlg.h"
#include "ui/SettingDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Every value of the record, by key, as text: what the file would say.
QStringList recordValues(const CAlarmConfig& config)
{
    // One entry per key, in the order of settingKeys(), so two snapshots compare position by
    // position and a failing QCOMPARE names the first setting that differs.
    QStringList values;
    for (const SettingKey& key : settingKeys()) {
        // Integer keys are read through integerOf and the others through textOf, whose bytes are
        // taken as UTF-8, so a path such as /nowhere/曲.mp3 survives the conversion.
        const QString value = key.type == SettingType::Integer ? QString::number(key.integerOf(config))
                                                               : QString::fromStdString(key.textOf(config));
        // Gives for example "TIME/EVDAY_HOUR=-1". The "changed" column of
        // applyGivesBackWhatTheRecordHeld is written in the same form and has to follow any change
        // here.
        values << QStringLiteral("%1/%2=%3").arg(QLatin1String(key.section), QLatin1String(key.key), value);
    }
    return values;
}

// How a test leaves the dialog without applying it. AlarmCloseRequest is a close that arrives
// through the event queue, where CloseBox calls close() directly.
enum class Leave { CancelButton, Escape, CloseBox, AlarmCloseRequest };

// Runs the dialog modally; act runs once it is open, on the dialog. A dialog still open
// after a generous time is cancelled, so that a broken test fails instead of hanging.
int runModal(CSettingDlg& dlg, const std::function<void()>& act)
{
    // Queued before DoModal blocks, so act runs from the dialog's own event loop. With dlg as the
    // context object, a timer that has not fired yet is dropped when the dialog is destroyed; the
    // 20-second one below would otherwise outlive most tests' dialogs.
    QTimer::singleShot(0, &dlg, act);
    QTimer::singleShot(20000, &dlg, &QDialog::reject);
    // Blocks until the dialog ends, so variables that act captured by reference are filled in by
    // the time the caller reads them.
    return dlg.DoModal();
}

// Returns the path it was given, or an empty string when the file cannot be opened for writing.
// The folder has to exist already, as QFile creates none.
QString writeFile(const QString& path, const QByteArray& content = "RIFF")
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // The content reaches the disk at the latest when file goes out of scope and closes, which is
    // before the caller can use the returned path.
    file.write(content);
    return file.fileName();
}

} // namespace

// Lets Leave travel through a Qt Test column and QFETCH. The macro specialises a Qt template and
// therefore has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Leave)

class SettingDlgTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls a slot whose name ends in _data first, to fill the table, and then the slot of
    // the same name once per row. The names have to match exactly, or the QFETCH calls find no
    // data.
    void applyGivesBackWhatTheRecordHeld_data();
    void applyGivesBackWhatTheRecordHeld();
    void controlsShowTheRecord();
    void everyDayCopiesOnlyWhenApplied_data();
    void everyDayCopiesOnlyWhenApplied();
    void emptySelectionStoresMinusOne();
    void wakeLeadIsRepairedWithAMessage_data();
    void wakeLeadIsRepairedWithAMessage();
    void waysOutKeepTheRecordAndStopTheTest_data();
    void waysOutKeepTheRecordAndStopTheTest();
    void pathLabelShowsFileNameOrNoInfo_data();
    void pathLabelShowsFileNameOrNoInfo();
    void testButtonsPlayOneSongAtATime();
    void testOfAnInvalidPathSaysSo_data();
    void testOfAnInvalidPathSaysSo();
    void chosenSongIsShownAndAppliedOnly();
    void tooLongPathIsRefusedAndOldOneKept();
    void launchTargetAppliedStaysWhenSettingsCancelled();
    void helpOpensTheDeliveredPage();
    void powerOptionsStartTheDesktopsSettings();
    void mainWindowRecomputesNextAlarmAfterApply();
    void launchTargetShowsAfterTheNextApply();
    void alarmClosesOpenDialogAsCancelled();
};

// Each row is a settings file and the list of values expected to differ after Apply; an empty list
// demands an unchanged round trip.
void SettingDlgTest::applyGivesBackWhatTheRecordHeld_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("ini");
    // Entries are "SECTION/KEY=value" as recordValues prints them. The part up to the equals sign
    // picks the entry to replace.
    QTest::addColumn<QStringList>("changed"); // values that Apply gives back otherwise
    // An empty ini means that no file is written at all, so Load leaves the record at its
    // defaults.
    QTest::newRow("no file: defaults") << QByteArray() << QStringList();
    // List values are stored as indexes: SUN_MINUTE=11 is the twelfth entry, 55 minutes. The row
    // includes both ends of the hour and minute lists, a path to a file that does not exist and a
    // bare file name, since Apply has to hand these back untouched. WUP_TIME=20 is the highest
    // lead accepted without a message.
    QTest::newRow("every value off its default")
        << QByteArray("[TIME]\nSUN_HOUR=23\nMON_HOUR=0\nTUE_HOUR=12\nWED_HOUR=5\nTHU_HOUR=18\nFRI_HOUR=9\nSAT_HOUR=22\n"
                      "SUN_MINUTE=11\nMON_MINUTE=0\nTUE_MINUTE=3\nWED_MINUTE=4\nTHU_MINUTE=9\nFRI_MINUTE=1\nSAT_MINUTE=10\n"
                      "EVDAY_HOUR=6\nEVDAY_MINUTE=9\n"
                      "[SNOOZE]\nSNZ_CHK=0\nSNZ_CNT=0\nSNZ_INTVL=9\n"
                      "[MUSIC]\nMUSIC1_CHK=1\nMUSIC2_CHK=0\nMUSIC3_CHK=1\nMUSIC1=/nowhere/曲.mp3\nMUSIC2=song.wav\n"
                      "VOLUME_INC=1\nMAX_VOLUME=37\n"
                      "[STOP]\nMALTI_ANS=1\n[NEWS]\nNEWS FLG=1\n[STANDBY]\nWUP_TIME=20\n")
        << QStringList();
    // Hour 99 and minute -3 have no list entry, so nothing is selected and Apply stores -1 for
    // both. WUP_TIME=3 is the lowest accepted lead and comes back as it is.
    QTest::newRow("common time outside its lists")
        << QByteArray("[TIME]\nEVDAY_HOUR=99\nEVDAY_MINUTE=-3\n[STANDBY]\nWUP_TIME=3\n")
        << QStringList{QStringLiteral("TIME/EVDAY_HOUR=-1"), QStringLiteral("TIME/EVDAY_MINUTE=-1")};
    // clang-format on
}

// Takes a snapshot of the record after loading, opens the dialog, applies it with no edit, and
// compares again. A control that rounds, clamps or forgets a value shows up as one differing
// entry.
void SettingDlgTest::applyGivesBackWhatTheRecordHeld()
{
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, changed);
    MainWindowFixture f;
    if (!ini.isEmpty())
        f.writeIni(ini);
    f.config.Load();
    // Read back from the loaded record instead of from the ini text, so the comparison judges the
    // dialog's round trip and not how Load understood the file.
    QStringList expected = recordValues(f.config);
    for (const QString& value : std::as_const(changed)) {
        // The equals sign stays in the key, so that "MUSIC/MUSIC1=" matches the path entry alone
        // and not "MUSIC/MUSIC1_CHK=" as well.
        const QString key = value.section(QLatin1Char('='), 0, 0) + QLatin1Char('=');
        for (QString& entry : expected) {
            if (entry.startsWith(key))
                entry = value;
        }
    }

    RecordingShellOpen shell;
    CSettingDlg dlg(f.config, f.players, shell);
    const int result = runModal(dlg, [&] { dlg.control<QPushButton>(SettingDlgId::ApplyButton)->click(); });
    QCOMPARE(result, int(IDOK));
    QCOMPARE(recordValues(f.config), expected);
    QVERIFY(f.boxes.isEmpty());
    // The record only: the file is written by the main window when it closes.
    QCOMPARE(f.readIni(), ini);
}

// Sets the fields directly and looks at the controls without running the dialog: the constructor
// alone has to fill them.
void SettingDlgTest::controlsShowTheRecord()
{
    MainWindowFixture f;
    // Hours are stored as they are, minutes as an index in steps of five: {23, 11} is 23:55, since
    // 11 * 5 = 55. Index 0 of m_day is Sunday and 1 is Monday.
    f.config.m_day[0] = {23, 11};
    f.config.m_day[1] = {5, 0};
    // Minute index 9 is 45, so the common time reads 6:45.
    f.config.m_everyDay = {6, 9};
    f.config.m_bSnooze = 1;
    // Both snooze values are list indexes and not amounts: limit 6 selects "∞", and interval 4
    // selects "10分", the entry after "7分 " at index 3.
    f.config.m_nSnoozeLimit = 6;
    f.config.m_nSnoozeInterval = 4;
    f.config.m_bMusic2On = 1;
    f.config.m_nMaxVolume = 42;
    f.config.m_nWakeLead = 12;
    f.config.m_bLaunchMode = 1;
    RecordingShellOpen shell;
    CSettingDlg dlg(f.config, f.players, shell);

    QCOMPARE(dlg.control<QComboBox>(SettingDlgId::SundayHour)->currentText(), QStringLiteral("23"));
    QCOMPARE(dlg.control<QComboBox>(SettingDlgId::SundayMinute)->currentText(), QStringLiteral("55"));
    QCOMPARE(dlg.control<QComboBox>(SettingDlgId::MondayHour)->currentText(), QStringLiteral("5"));
    QCOMPARE(dlg.control<QComboBox>(SettingDlgId::MondayMinute)->currentText(), QStringLiteral("00"));
    QCOMPARE(dlg.control<QComboBox>(SettingDlgId::EveryDayHour)->currentText(), QStringLiteral("6"));
    QCOMPARE(dlg.control<QComboBox>(SettingDlgId::EveryDayMinute)->currentText(), QStringLiteral("45"));
    QCOMPARE(dlg.control<QComboBox>(SettingDlgId::SnoozeCount)->currentText(), QStringLiteral("∞"));
    QCOMPARE(dlg.control<QComboBox>(SettingDlgId::SnoozeInterval)->currentText(), QStringLiteral("10分"));
    QVERIFY(dlg.control<QCheckBox>(SettingDlgId::SnoozeOn)->isChecked());
    QVERIFY(!dlg.control<QCheckBox>(SettingDlgId::Music1On)->isChecked());
    QVERIFY(dlg.control<QCheckBox>(SettingDlgId::Music2On)->isChecked());
    QVERIFY(dlg.control<QCheckBox>(SettingDlgId::LaunchMode)->isChecked());
    QCOMPARE(dlg.control<QSlider>(SettingDlgId::MaxVolume)->value(), 42);
    QCOMPARE(dlg.control<QSlider>(SettingDlgId::MaxVolume)->maximum(), 100);
    QCOMPARE(dlg.control<QLineEdit>(SettingDlgId::WakeLead)->text(), QStringLiteral("12"));
    // The lists in their fixed order, the one-digit items with their trailing blank.
    auto* counts = dlg.control<QComboBox>(SettingDlgId::SnoozeCount);
    // The blank belongs to the item text, so a lookup by "1" with exact matching would miss it.
    // The record holds indexes and is not affected.
    QCOMPARE(counts->itemText(0), QStringLiteral("1 "));
    QCOMPARE(counts->itemText(counts->count() - 1), QStringLiteral("∞"));
    QCOMPARE(dlg.control<QComboBox>(SettingDlgId::SnoozeInterval)->itemText(3), QStringLiteral("7分 "));
    QCOMPARE(dlg.control<QComboBox>(SettingDlgId::SaturdayHour)->count(), 24);
    // Twelve entries, 00 to 55 in steps of five, which makes 0 to 11 the valid minute indexes.
    QCOMPARE(dlg.control<QComboBox>(SettingDlgId::SaturdayMinute)->count(), 12);
}

void SettingDlgTest::everyDayCopiesOnlyWhenApplied_data()
{
    QTest::addColumn<bool>("apply");
    QTest::newRow("Cancel") << false;
    QTest::newRow("Apply") << true;
}

// Sets a common time, copies it to the weekdays and then leaves by one of two buttons. The copy
// may touch the weekday lists in the dialog, but the record has to wait for Apply.
void SettingDlgTest::everyDayCopiesOnlyWhenApplied()
{
    QFETCH(bool, apply);
    MainWindowFixture f;
    // 7:30 on each day, which differs from the common time chosen below in both hour and minute,
    // so a day that was not copied is noticed.
    for (AlarmTime& day : f.config.m_day)
        day = {7, 6};
    const QStringList before = recordValues(f.config);
    RecordingShellOpen shell;
    CSettingDlg dlg(f.config, f.players, shell);
    const int result = runModal(dlg, [&] {
        // Hour index 6 and minute index 9, that is 6:45.
        dlg.control<QComboBox>(SettingDlgId::EveryDayHour)->setCurrentIndex(6);
        dlg.control<QComboBox>(SettingDlgId::EveryDayMinute)->setCurrentIndex(9);
        // The copy works on what the lists show at this moment, so the common time has to be
        // selected before this click.
        dlg.control<QPushButton>(SettingDlgId::EveryDaySetButton)->click();
        dlg.control<QPushButton>(apply ? SettingDlgId::ApplyButton : SettingDlgId::CancelButton)->click();
    });
    // After Cancel the whole record is compared, so the common time itself must have been left
    // alone too and not just the weekdays.
    if (!apply) {
        QCOMPARE(result, int(IDCANCEL));
        QCOMPARE(recordValues(f.config), before);
        return;
    }
    QCOMPARE(result, int(IDOK));
    for (const AlarmTime& day : f.config.m_day) {
        QCOMPARE(day.nHour, 6);
        QCOMPARE(day.nMinuteIndex, 9);
    }
    // The common time is stored beside the weekdays and is offered again when the dialog is next
    // opened.
    QCOMPARE(f.config.m_everyDay.nHour, 6);
    QCOMPARE(f.config.m_everyDay.nMinuteIndex, 9);
}

void SettingDlgTest::emptySelectionStoresMinusOne()
{
    // A common hour from the file that no list holds: the list opens empty, Apply stores -1,
    // and copying it to every day empties the weekday lists too.
    MainWindowFixture f;
    // Hour 99 lies outside the 24 entries, while minute index 3 is valid and stands for 15. The
    // two halves are treated separately from here on.
    f.config.m_everyDay = {99, 3};
    RecordingShellOpen shell;
    CSettingDlg dlg(f.config, f.players, shell);
    QCOMPARE(dlg.control<QComboBox>(SettingDlgId::EveryDayHour)->currentIndex(), -1);
    // Called directly, before the dialog runs: it needs the controls but no event loop. The empty
    // hour selection is copied like any other.
    dlg.OnEveryDay();
    QCOMPARE(runModal(dlg, [&] { dlg.control<QPushButton>(SettingDlgId::ApplyButton)->click(); }), int(IDOK));
    QCOMPARE(f.config.m_everyDay.nHour, -1);
    for (const AlarmTime& day : f.config.m_day) {
        // -1 for the hour but 3 for the minute: an empty selection in one list does not discard
        // the valid one beside it.
        QCOMPARE(day.nHour, -1);
        QCOMPARE(day.nMinuteIndex, 3);
    }
}

void SettingDlgTest::wakeLeadIsRepairedWithAMessage_data()
{
    // clang-format off
    QTest::addColumn<QString>("typed");
    // The lead in minutes that Apply leaves in the record: the number typed if it lies between 3
    // and 20, otherwise the default of 5.
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("message");
    QTest::newRow("3") << "3" << 3 << false;
    QTest::newRow("20") << "20" << 20 << false;
    // Reading stops at the first character that is no digit, so "7x" counts as 7, is in range and
    // raises no message.
    QTest::newRow("7x: the digits before the letter") << "7x" << 7 << false;
    QTest::newRow("leading blanks and sign") << "  +9" << 9 << false;
    // 21 and the 2 of the next row lie just outside the range, next to the accepted 20 and 3
    // above, and so pin both limits.
    QTest::newRow("21") << "21" << 5 << true;
    QTest::newRow("2") << "2" << 5 << true;
    QTest::newRow("-10") << "-10" << 5 << true;
    // Without a leading number there is nothing in range to keep, so an empty field is repaired in
    // the same way as a number that is too large.
    QTest::newRow("empty") << "" << 5 << true;
    QTest::newRow("no digits") << "abc" << 5 << true;
    // Twenty digits do not fit an int. The input has to end as out of range and must not wrap
    // round to some number that happens to be accepted.
    QTest::newRow("beyond int range") << "99999999999999999999" << 5 << true;
    // The full-width form of 10 would be in range if it were read as digits; the expected 5 shows
    // that only the ASCII digits count here.
    QTest::newRow("full-width digits") << "１０" << 5 << true;
    // clang-format on
}

void SettingDlgTest::wakeLeadIsRepairedWithAMessage()
{
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(bool, message);
    MainWindowFixture f;
    // 10 is not the stored result of any row, so a lead that Apply failed to write cannot pass for
    // a correct one. The volume of 80 serves the same purpose against the 33 set below.
    f.config.m_nWakeLead = 10;
    f.config.m_nMaxVolume = 80;
    RecordingShellOpen shell;
    CSettingDlg dlg(f.config, f.players, shell);
    const int result = runModal(dlg, [&] {
        dlg.control<QLineEdit>(SettingDlgId::WakeLead)->setText(typed);
        dlg.control<QSlider>(SettingDlgId::MaxVolume)->setValue(33);
        // Enter applies, whichever control has the focus.
        QTest::keyClick(dlg.control<QLineEdit>(SettingDlgId::WakeLead), Qt::Key_Return);
    });
    // A bad lead does not hold the dialog open: the value is repaired, the user is told, and the
    // dialog still ends as applied.
    QCOMPARE(result, int(IDOK));
    QCOMPARE(f.config.m_nWakeLead, stored);
    QCOMPARE(f.config.m_nMaxVolume, 33); // the other values are applied either way
    QCOMPARE(f.boxes.size(), message ? 1 : 0);
    if (message) {
        // The text names the default of 5 minutes, so it has to change together with the value
        // that is stored.
        QCOMPARE(f.boxes[0].text,
                 QStringLiteral("スタンバイモードでのPC起動時間が不正ですので、\n"
                                "デフォルト値(5分)に設定しました。"));
        QCOMPARE(f.boxes[0].caption, QStringLiteral("Korvalen"));
        QCOMPARE(f.boxes[0].buttons, MessageBoxRequest::Ok);
    }
}

void SettingDlgTest::waysOutKeepTheRecordAndStopTheTest_data()
{
    // clang-format off
    QTest::addColumn<Leave>("how");
    QTest::newRow("cancel button") << Leave::CancelButton;
    QTest::newRow("Escape") << Leave::Escape;
    QTest::newRow("close box") << Leave::CloseBox;
    QTest::newRow("the alarm's close request") << Leave::AlarmCloseRequest;
    // clang-format on
}

// Edits three controls and starts a song test, then leaves in the given way. The record must be
// the same as before, no message may appear, and the result is IDCANCEL for each way.
void SettingDlgTest::waysOutKeepTheRecordAndStopTheTest()
{
    QFETCH(Leave, how);
    MainWindowFixture f;
    // A file that really exists, because a test refuses an invalid path and would leave nothing
    // playing to be stopped.
    f.config.m_strMusic1 = f.touch(QStringLiteral("one.wav")).toStdString();
    f.config.m_day[3] = {8, 2};
    // Taken after the fields above are set, so it holds the state in which the dialog opens.
    const QStringList before = recordValues(f.config);
    RecordingShellOpen shell;
    CSettingDlg dlg(f.config, f.players, shell);
    bool playedMeanwhile = false;
    const int result = runModal(dlg, [&] {
        // Hour 21 in place of 8 for Wednesday, day index 3: an edit the record would show if any
        // of the four ways applied it.
        dlg.control<QComboBox>(SettingDlgId::WednesdayHour)->setCurrentIndex(21);
        dlg.control<QCheckBox>(SettingDlgId::StopQuiz)->setChecked(true);
        // 99 is beyond the limit of 20 and would raise the repair message on Apply. That no box
        // appears later shows the field is not even checked on the way out.
        dlg.control<QLineEdit>(SettingDlgId::WakeLead)->setText(QStringLiteral("99"));
        dlg.control<QPushButton>(SettingDlgId::TestMusic1)->click();
        // Remembered here and verified after the dialog has ended, since a failed QVERIFY in this
        // lambda would return from the lambda only and leave the dialog open.
        playedMeanwhile = f.players.playingPaths() == QStringList{QString::fromStdString(f.config.m_strMusic1)};
        switch (how) {
        case Leave::CancelButton: dlg.control<QPushButton>(SettingDlgId::CancelButton)->click(); break;
        case Leave::Escape: QTest::keyClick(dlg.control<QComboBox>(SettingDlgId::WednesdayHour), Qt::Key_Escape); break;
        case Leave::CloseBox: dlg.close(); break;
        // Queued, so the close is delivered by the dialog's event loop after this lambda has
        // returned, as a request from outside would be.
        case Leave::AlarmCloseRequest: QMetaObject::invokeMethod(&dlg, &QWidget::close, Qt::QueuedConnection); break;
        }
    });
    QCOMPARE(result, int(IDCANCEL));
    QVERIFY(playedMeanwhile);
    QCOMPARE(recordValues(f.config), before);
    QVERIFY(f.boxes.isEmpty());
    // The close box and the close request stop the test at once; the dialog's end stops it
    // in every case.
    if (how == Leave::CloseBox || how == Leave::AlarmCloseRequest)
        QVERIFY(f.players.playingPaths().isEmpty());
}

void SettingDlgTest::pathLabelShowsFileNameOrNoInfo_data()
{
    // clang-format off
    QTest::addColumn<QString>("relative"); // to the test's directory; empty: as given in path
    // Used as it stands when relative is empty. Otherwise the test overwrites it with the absolute
    // path.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    QTest::newRow("existing file") << "song.mp3" << "" << "song.mp3";
    QTest::newRow("Japanese name") << "表ソ曲.wav" << "" << "表ソ曲.wav";
    // A file of this name exists in the working directory, and still the label shows NO_INFO: a
    // path without its folder does not count as valid.
    QTest::newRow("bare file name") << "" << "song.mp3" << "NO_INFO";
    // The path exists but is a directory, so mere existence is not enough for a name to be shown.
    QTest::newRow("folder") << "." << "" << "NO_INFO";
    QTest::newRow("deleted file") << "gone.mp3" << "" << "NO_INFO";
    QTest::newRow("missing value") << "" << "NO_INFO" << "NO_INFO";
    // clang-format on
}

// The label has two sides: text() is what the user sees and GetPath() is what Apply stores. An
// unusable path changes the first and never the second in these rows, so opening the dialog while
// a file is missing does not lose the setting.
void SettingDlgTest::pathLabelShowsFileNameOrNoInfo()
{
    QFETCH(QString, relative);
    QFETCH(QString, path);
    QFETCH(QString, shown);
    MainWindowFixture f;
    f.touch(QStringLiteral("song.mp3")); // also in the working directory, for the bare name
    f.touch(QStringLiteral("表ソ曲.wav"));
    // cleanPath removes the trailing "/." of the folder row, so that the path compared below is in
    // its plain form.
    if (!relative.isEmpty())
        path = QDir::cleanPath(f.filePath(relative));
    f.config.m_strMusic2 = path.toStdString();
    RecordingShellOpen shell;
    CSettingDlg dlg(f.config, f.players, shell);
    auto* label = dlg.control<CPathStatic>(SettingDlgId::Music2Path);
    QCOMPARE(label->text(), shown);
    QCOMPARE(label->GetPath(), path);
    // The full path is applied whatever the label shows.
    QCOMPARE(runModal(dlg, [&] { dlg.control<QPushButton>(SettingDlgId::ApplyButton)->click(); }), int(IDOK));
    QCOMPARE(QString::fromStdString(f.config.m_strMusic2), path);
}

// Follows the single test player through its life: start, refusal of a second song, natural end,
// stop by button, and a file that fails. testPlayer() is 0 whenever the dialog is free for another
// test.
void SettingDlgTest::testButtonsPlayOneSongAtATime()
{
    MainWindowFixture f;
    const QString one = f.touch(QStringLiteral("one.wav"));
    const QString two = f.touch(QStringLiteral("two.mp3"));
    f.config.m_strMusic1 = one.toStdString();
    f.config.m_strMusic2 = two.toStdString();
    f.config.m_bMusic2On = 0; // a slot that is off plays all the same
    RecordingShellOpen shell;
    CSettingDlg dlg(f.config, f.players, shell);
    auto* testOne = dlg.control<QPushButton>(SettingDlgId::TestMusic1);
    auto* testTwo = dlg.control<QPushButton>(SettingDlgId::TestMusic2);
    auto* stop = dlg.control<QPushButton>(SettingDlgId::TestStop);

    stop->click(); // nothing playing: nothing happens
    QVERIFY(f.boxes.isEmpty());
    // The stop button must not create a player just to stop it.
    QCOMPARE(f.players.created.size(), 0);

    testOne->click();
    QCOMPARE(f.players.playingPaths(), QStringList{one});
    // A second test is refused while one is running: the first song plays on and a message is
    // shown, instead of the songs mixing or the new one taking over.
    testTwo->click();
    QCOMPARE(f.players.playingPaths(), QStringList{one});
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes[0].text, QStringLiteral("他の曲が再生中です。"));
    QCOMPARE(f.boxes[0].caption, QStringLiteral("エラー"));

    // The song plays to its end: the dialog is free for the next test.
    f.players.playingPlayer()->finish();
    // Waits with events running, because the dialog may learn of the end only through its event
    // loop. Pressing the other button any sooner could meet the "already playing" refusal.
    QTRY_COMPARE(dlg.testPlayer(), PlayerHandle(0));
    testTwo->click();
    QCOMPARE(f.players.playingPaths(), QStringList{two});
    // Kept to show below that the next test gets a different handle. That difference is what lets
    // a late report about this player be told apart from one about its successor.
    const PlayerHandle second = dlg.testPlayer();

    stop->click();
    QVERIFY(f.players.playingPaths().isEmpty());
    // The stopped player is gone and not merely silent, so repeated tests do not pile up players.
    QCOMPARE(f.players.liveCount(), 0);
    // The stop of the old player, reported later, concerns no player of a newer test.
    testOne->click();
    QVERIFY(dlg.testPlayer() != second);
    // Gives a delayed report of the earlier stop time to arrive. If it were taken for the current
    // player, the handle would be 0 or the song silent in the two checks that follow.
    QTest::qWait(50);
    QCOMPARE(f.players.playingPaths(), QStringList{one});
    QVERIFY(dlg.testPlayer() != 0);

    // A file the player cannot play frees the dialog too, without a message of its own.
    stop->click();
    // The file exists and passes the path check; the failure comes from the player after the test
    // was started.
    f.players.failingPaths << two;
    testTwo->click();
    QTRY_COMPARE(dlg.testPlayer(), PlayerHandle(0));
    // Still the one message from the refused second song, so the failure has added none.
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.config.m_bMusic2On, 0); // testing changes nothing in the record
}

void SettingDlgTest::testOfAnInvalidPathSaysSo_data()
{
    QTest::addColumn<QString>("relative"); // empty: "NO_INFO"
    QTest::newRow("missing value") << QString();
    QTest::newRow("folder") << QStringLiteral(".");
    QTest::newRow("deleted file") << QStringLiteral("gone.wav");
}

// The path is checked before any player is made: each row ends with the error message, no player
// created and the dialog still free.
void SettingDlgTest::testOfAnInvalidPathSaysSo()
{
    QFETCH(QString, relative);
    MainWindowFixture f;
    f.touch(QStringLiteral("NO_INFO")); // even a file of that name is no song
    // The stored text NO_INFO stands for a path that was never set. The other rows become absolute
    // paths, so they fail for being a folder or a missing file and not for being relative.
    f.config.m_strMusic3 = relative.isEmpty() ? "NO_INFO" : QDir::cleanPath(f.filePath(relative)).toStdString();
    f.config.m_bMusic3On = 1;
    RecordingShellOpen shell;
    CSettingDlg dlg(f.config, f.players, shell);
    dlg.control<QPushButton>(SettingDlgId::TestMusic3)->click();
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes[0].text, QStringLiteral("曲のパスが不正です。"));
    QCOMPARE(f.boxes[0].caption, QStringLiteral("エラー"));
    QCOMPARE(f.players.created.size(), 0);
    QCOMPARE(dlg.testPlayer(), PlayerHandle(0));
}

// Chooses a song in the file dialog, tests it and then cancels or applies. The choice lives in the
// path label until Apply, and the test button plays what the label holds instead of what the
// record says.
void SettingDlgTest::chosenSongIsShownAndAppliedOnly()
{
    MainWindowFixture f;
    const QString old = f.touch(QStringLiteral("old.wav"));
    QDir(f.dirPath()).mkdir(QStringLiteral("songs"));
    const QString chosen = writeFile(f.filePath(QStringLiteral("songs/朝.mp3")));
    writeFile(f.filePath(QStringLiteral("songs/other.mid")));
    f.config.m_strMusic1 = old.toStdString();
    RecordingShellOpen shell;
    const QString workingDir = QDir::currentPath();

    // Cancel has to come first: it leaves the old song in the record, so the second pass starts
    // from the same state. After an Apply the record would already hold the chosen song.
    for (bool apply : {false, true}) {
        CSettingDlg dlg(f.config, f.players, shell);
        QStringList filters;
        QString shownBeforeTest;
        bool playedChosen = false;
        const int result = runModal(dlg, [&] {
            // The Browse click below blocks in the file dialog's own event loop, so the steps that
            // operate that dialog are queued first and run inside it.
            QTimer::singleShot(0, &dlg, [&] {
                auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(files);
                filters = files->nameFilters();
                QCOMPARE(files->fileMode(), QFileDialog::ExistingFile);
                files->selectFile(chosen);
                // accept() is protected in QFileDialog but public in QDialog. Being virtual, the
                // call through the base class still runs the file dialog's own handling of the
                // selection.
                static_cast<QDialog*>(files)->accept(); // as its Open button does
            });
            dlg.control<QPushButton>(SettingDlgId::Music1Browse)->click();
            shownBeforeTest = dlg.control<CPathStatic>(SettingDlgId::Music1Path)->text();
            // The test plays the choice before it is applied.
            dlg.control<QPushButton>(SettingDlgId::TestMusic1)->click();
            // Compared while the song is playing, since leaving the dialog stops the test.
            playedChosen = f.players.playingPaths() == QStringList{chosen};
            dlg.control<QPushButton>(apply ? SettingDlgId::ApplyButton : SettingDlgId::CancelButton)->click();
        });
        QCOMPARE(result, apply ? int(IDOK) : int(IDCANCEL));
        // The number and order of the filters are fixed; the first one is what the user sees on
        // opening. Only the start of each text is compared.
        QCOMPARE(filters.size(), 3);
        QVERIFY2(filters[0].startsWith(QStringLiteral("mp3ファイル(*.mp3)、wavファイル(*.wav)")),
                 qPrintable(filters[0]));
        QVERIFY2(filters[1].startsWith(QStringLiteral("MIDIファイル(*.mid)")), qPrintable(filters[1]));
        QVERIFY2(filters[2].startsWith(QStringLiteral("すべてのファイル(*.*)")), qPrintable(filters[2]));
        QCOMPARE(shownBeforeTest, QStringLiteral("朝.mp3"));
        QVERIFY(playedChosen);
        QCOMPARE(QString::fromStdString(f.config.m_strMusic1), apply ? chosen : old);
        QCOMPARE(f.config.m_bMusic1On, 0); // choosing does not switch the slot on
        // The song lies in a subfolder. Choosing it must not move the working directory, in which
        // relative file names and the help page are looked up.
        QCOMPARE(QDir::currentPath(), workingDir);
    }
}

// A path the settings file could not hold in full is turned down when it is chosen, with a
// message, and the label keeps the earlier song. Storing it would cut it short and leave a path to
// nothing.
void SettingDlgTest::tooLongPathIsRefusedAndOldOneKept()
{
    MainWindowFixture f;
    // A path of more characters than a stored text holds, in folders of legal length.
    QString dir = f.dirPath();
    // Each round adds a slash and 21 characters, until the folder alone has reached INI_TEXT_MAX;
    // the file name then takes the path over the limit. The length is spread over many folders
    // because file systems limit each single name.
    while (dir.size() < INI_TEXT_MAX) {
        dir += QStringLiteral("/フォルダ名がとても長い目覚まし曲のフォルダ");
        QVERIFY(QDir().mkpath(dir));
    }
    const QString tooLong = writeFile(dir + QStringLiteral("/曲.mp3"));
    // An empty result means the file could not be created, and the refusal below would then prove
    // nothing about the length.
    QVERIFY(!tooLong.isEmpty());
    const QString old = f.touch(QStringLiteral("old.wav"));
    f.config.m_strMusic2 = old.toStdString();
    RecordingShellOpen shell;
    CSettingDlg dlg(f.config, f.players, shell);
    // The settings dialog is not run here: the click on Browse opens the file dialog with an event
    // loop of its own, and that loop delivers this timer.
    QTimer::singleShot(0, &dlg, [&] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(files);
        files->selectFile(tooLong);
        static_cast<QDialog*>(files)->accept(); // as its Open button does
    });
    dlg.control<QPushButton>(SettingDlgId::Music2Browse)->click();
    QCOMPARE(f.boxes.size(), 1);
    // The message has to name the limit, so the user can tell why a file that exists was refused.
    QVERIFY2(f.boxes[0].text.contains(QString::number(INI_TEXT_MAX)), qPrintable(f.boxes[0].text));
    QCOMPARE(f.boxes[0].caption, QStringLiteral("エラー"));
    QCOMPARE(dlg.control<CPathStatic>(SettingDlgId::Music2Path)->GetPath(), old);
    QCOMPARE(dlg.control<CPathStatic>(SettingDlgId::Music2Path)->text(), QStringLiteral("old.wav"));
}

// Opens the launch-target dialog from within the settings dialog, applies the inner one and
// cancels the outer. The inner Apply writes its own keys into the record at once, and the outer
// Cancel does not take them back.
void SettingDlgTest::launchTargetAppliedStaysWhenSettingsCancelled()
{
    MainWindowFixture f;
    f.config.m_nNewsIndex = 2;
    f.config.m_bManualTarget = 0;
    f.config.m_strManualTarget = "NO_INFO";
    f.config.m_bLaunchMode = 0;
    RecordingShellOpen shell;
    CSettingDlg dlg(f.config, f.players, shell);
    bool launchOpened = false;
    const int result = runModal(dlg, [&] {
        QTimer::singleShot(0, &dlg, [&] {
            auto* launch = qobject_cast<CLaunchDlg*>(QApplication::activeModalWidget());
            QVERIFY(launch);
            launchOpened = true;
            // click() toggles the box, so this turns it on because m_bManualTarget starts at 0;
            // with a start value of 1 it would turn it off.
            launch->control<QCheckBox>(LaunchTargetId::ManualCheck)->click();
            launch->control<QLineEdit>(LaunchTargetId::AddressBox)->setText(QStringLiteral("https://example.org/朝"));
            launch->control<QPushButton>(LaunchTargetId::ApplyButton)->click();
        });
        // Returns once the launch-target dialog has closed, so the next two lines act on the
        // settings dialog alone.
        dlg.control<QPushButton>(SettingDlgId::LaunchSettings)->click();
        dlg.control<QCheckBox>(SettingDlgId::LaunchMode)->setChecked(true);
        dlg.control<QPushButton>(SettingDlgId::CancelButton)->click();
    });
    QCOMPARE(result, int(IDCANCEL));
    QVERIFY(launchOpened);
    QCOMPARE(f.config.m_bManualTarget, 1);
    QCOMPARE(QString::fromStdString(f.config.m_strManualTarget), QStringLiteral("https://example.org/朝"));
    // The list position is kept beside the manual address, so switching back to the list finds the
    // earlier choice.
    QCOMPARE(f.config.m_nNewsIndex, 2);
    QCOMPARE(f.config.m_bLaunchMode, 0); // the settings dialog's own edits were cancelled
    // Setting a target opens nothing.
    QVERIFY(shell.calls.isEmpty());
}

void SettingDlgTest::helpOpensTheDeliveredPage()
{
    MainWindowFixture f;
    RecordingShellOpen shell;
    CSettingDlg dlg(f.config, f.players, shell);
    // The working directory comes first, then the program's own places.
    const QStringList places = deliveredFileCandidates(CSettingDlg::helpFileName());
    QCOMPARE(places.first(), f.filePath(QStringLiteral("Korvalen!!.html")));
    QCOMPARE(places.at(1), QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Korvalen!!.html")));

    const QString page = f.touch(QStringLiteral("Korvalen!!.html"));
    dlg.control<QPushButton>(SettingDlgId::HelpButton)->click();
    QCOMPARE(shell.calls.size(), 1);
    QCOMPARE(shell.calls[0].verb, QStringLiteral("open"));
    // The full path is handed over, so the page opens whatever directory the opening program works
    // in.
    QCOMPARE(shell.calls[0].target, page);

    // Without a page anywhere nothing is opened; with the working directory's gone, the
    // next place that has one is used.
    QFile::remove(page);
    shell.calls.clear();
    dlg.control<QPushButton>(SettingDlgId::HelpButton)->click();
    // A page may or may not lie in one of the other places, depending on where the test runs. The
    // expectation is therefore taken from the same search: one call if it finds a page, none if it
    // returns an empty path.
    const QString elsewhere = findDeliveredFile(CSettingDlg::helpFileName());
    QCOMPARE(shell.calls.size(), elsewhere.isEmpty() ? 0 : 1);
    if (!elsewhere.isEmpty())
        QCOMPARE(shell.calls[0].target, elsewhere);
    QVERIFY(f.boxes.isEmpty());
}

void SettingDlgTest::powerOptionsStartTheDesktopsSettings()
{
    MainWindowFixture f;
    RecordingShellOpen shell;
    CSettingDlg dlg(f.config, f.players, shell);
    // Each press asks for the desktop's power settings once; the dialog says nothing of its own.
    for (int press = 1; press <= 2; ++press) {
        dlg.control<QPushButton>(SettingDlgId::PowerOptions)->click();
        // Counted apart from shell.calls, which is why calls has to be still empty after both
        // presses.
        QCOMPARE(shell.powerSettingsOpened, press);
    }
    QVERIFY(shell.calls.isEmpty());
    QVERIFY(f.boxes.isEmpty());
}

// Works from the main window: its Settings button opens the dialog, and the next alarm on display
// has to follow the record after Apply and stay as it was after Cancel.
void SettingDlgTest::mainWindowRecomputesNextAlarmAfterApply()
{
    MainWindowFixture f;
    // 6:00 lies before both the default 7:30 and the new 6:45, so the next alarm falls on this
    // Monday in either case.
    f.clock.set(2026, 12, 14, 6, 0, 0); // Monday
    CAlarmDlg& window = f.open();
    QCOMPARE(window.control<QLabel>(MainWindowId::AlarmTime)->text(), QStringLiteral("AM 07:30(月)"));
    const QString songList = window.control<QLabel>(MainWindowId::Status)->text();
    // Cancelled first, so that the second pass still starts from the default 7:30.
    for (bool apply : {false, true}) {
        // Queued before the click, because the click blocks until the settings dialog is closed.
        // The window is the context, as the dialog does not exist yet.
        QTimer::singleShot(0, &window, [apply] {
            auto* dlg = qobject_cast<CSettingDlg*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            dlg->control<QComboBox>(SettingDlgId::MondayHour)->setCurrentIndex(6);
            // Index 9 is 45 minutes, which gives the 06:45 expected on the label.
            dlg->control<QComboBox>(SettingDlgId::MondayMinute)->setCurrentIndex(9);
            dlg->control<QCheckBox>(SettingDlgId::LaunchMode)->setChecked(true);
            dlg->control<QPushButton>(apply ? SettingDlgId::ApplyButton : SettingDlgId::CancelButton)->click();
        });
        window.control<QPushButton>(MainWindowId::Settings)->click();
        QCOMPARE(window.control<QLabel>(MainWindowId::AlarmTime)->text(),
                 apply ? QStringLiteral("AM 06:45(月)") : QStringLiteral("AM 07:30(月)"));
        QCOMPARE(f.config.m_day[1].nHour, apply ? 6 : 7);
        // The status text follows what the alarm now does: a launch target instead of songs.
        QCOMPARE(window.control<QLabel>(MainWindowId::Status)->text() == songList, !apply);
    }
    // The file is written when the window closes, not before.
    QVERIFY(!f.iniExists());
}

void SettingDlgTest::launchTargetShowsAfterTheNextApply()
{
    // The launch-target dialog sets its keys at once, but the window shows them only once a
    // settings dialog is applied: not after the one it was opened from was cancelled.
    MainWindowFixture f;
    // Launch mode on and the first page of the list chosen, so the status text names a page and
    // not the songs.
    f.writeIni("[NEWS]\nNEWS FLG=1\nNEWS LISTNUM=0\n");
    CAlarmDlg& window = f.open();
    auto* status = window.control<QLabel>(MainWindowId::Status);
    const QString firstPage = status->text();
    QVERIFY2(firstPage.endsWith(QString::fromUtf8(NewsList[0].name)), qPrintable(firstPage));
    // The lead-in of the status text is kept and just the page name exchanged. The size is taken
    // from the converted QString, since chopped() counts characters and the UTF-8 bytes would be
    // too many for a Japanese name.
    const QString fourthPage =
        firstPage.chopped(QString::fromUtf8(NewsList[0].name).size()) + QString::fromUtf8(NewsList[3].name);
    // The first pass already leaves index 3 in the record while the window still shows the first
    // page. The second pass picks 3 again, so what changes the text is the Apply of the settings
    // dialog.
    for (bool apply : {false, true}) {
        QTimer::singleShot(0, &window, [apply] {
            auto* dlg = qobject_cast<CSettingDlg*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            // Three loops deep: the window's click opens the settings dialog, whose click opens
            // the launch-target dialog, and this step runs inside the last one.
            QTimer::singleShot(0, dlg, [] {
                auto* launch = qobject_cast<CLaunchDlg*>(QApplication::activeModalWidget());
                QVERIFY(launch);
                launch->control<QComboBox>(LaunchTargetId::NewsList)->setCurrentIndex(3);
                launch->control<QPushButton>(LaunchTargetId::ApplyButton)->click();
            });
            dlg->control<QPushButton>(SettingDlgId::LaunchSettings)->click();
            dlg->control<QPushButton>(apply ? SettingDlgId::ApplyButton : SettingDlgId::CancelButton)->click();
        });
        window.control<QPushButton>(MainWindowId::Settings)->click();
        // Holds in both passes, as the inner dialog was applied each time.
        QCOMPARE(f.config.m_nNewsIndex, 3);
        QCOMPARE(status->text(), apply ? fourthPage : firstPage);
    }
}

// Starts the alarm while the settings dialog is open with an unsaved edit and a song under test.
// The dialog has to end as if cancelled and its test song has to stop, so that the alarm is heard
// by itself.
void SettingDlgTest::alarmClosesOpenDialogAsCancelled()
{
    MainWindowFixture f;
    const QString song = f.touch(QStringLiteral("song.wav"));
    // Gives a path but no MUSIC1_CHK, so the slot stays off: the test button can play the song
    // while the alarm will not.
    f.writeIni("[MUSIC]\nMUSIC1=" + song.toUtf8() + "\n");
    CAlarmDlg& window = f.open();
    const QStringList before = recordValues(f.config);
    bool testPlayed = false;
    QTimer::singleShot(0, &window, [&] {
        auto* dlg = qobject_cast<CSettingDlg*>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        // An edit that would appear in the record if the alarm's closing applied the dialog.
        dlg->control<QCheckBox>(SettingDlgId::StopQuiz)->setChecked(true);
        dlg->control<QPushButton>(SettingDlgId::TestMusic1)->click();
        testPlayed = f.players.playingPaths() == QStringList{song};
        f.tickAt(2026, 12, 14, 7, 30, 0); // the alarm starts while the dialog is open
    });
    // If the alarm failed to close the dialog, the click below would never return. Closing
    // whatever is still modal lets the test go on.
    QTimer::singleShot(20000, &window, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    // Returns only when the settings dialog has ended, so the checks below see the state after the
    // alarm closed it.
    window.control<QPushButton>(MainWindowId::Settings)->click();
    QVERIFY(testPlayed);
    QVERIFY(window.engine().ringing());
    QCOMPARE(recordValues(f.config), before);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // Only the alarm's sound plays: the bell, the song slot being off.
    const QStringList playing = f.players.playingPaths();
    // A second entry would be the song under test still sounding beside the bell.
    QCOMPARE(playing.size(), 1);
    QVERIFY2(window.engine().rotation().isBell(playing.first()), qPrintable(playing.first()));
    // The alarm is still ringing here; it is ended before the window and the fixture are torn
    // down.
    window.OnStop();
}

// Creates the QApplication that the widgets need and runs the private slots of the class in the
// order of their declaration.
QTEST_MAIN(SettingDlgTest)
#include "tst_settingdlg.moc"
