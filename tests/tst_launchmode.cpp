// SPDX-License-Identifier: MIT
// Launch mode and the status text: what the status says the next alarm will do, what the
// alarm opens and with which verb, and the alarm that rings when its target cannot be opened.
#include "alarm/StatusText.h"
#include "platform/linux/ProcessShellOpen.h"
#include "res/NewsList.h"
#include "support/EngineFixture.h"
#include "support/RecordingXdgOpen.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {

// An upper limit, not a delay: the waits that use it end as soon as their condition holds.
constexpr int kWaitMs = 20000;

// Monday 2026-12-14; every day's alarm is at 07:30 by default.
void tickMonday(EngineFixture& f, int hour, int minute, int second)
{
    // Tests name each second themselves, so a whole alarm passes without waiting for the clock.
    f.tickAt(2026, 12, 14, hour, minute, second);
}

// Expected names and addresses are taken from the table, so these tests check which entry is
// chosen, not what it says.
QString newsName(int index)
{
    return QString::fromUtf8(NewsList[index].name);
}

QString newsUrl(int index)
{
    return QString::fromUtf8(NewsList[index].url);
}

// Ends with a line feed, because each song adds a whole line with its own bullet.
const QString kSongsHeader = QStringLiteral(" 現在、以下の曲が設定されています。\n");
const QString kNoSongs =
    QStringLiteral(" 曲が設定されていないか、\n または不正なパスが指定されています。\n 電子アラーム音を設定します。");
// Ends with the bullet, so the name of the target follows directly and no line feed closes the
// text.
const QString kLaunchHeader = QStringLiteral(" 現在、アプリ起動モードに設定されています。\n ・");

} // namespace

// The alarm tests each build a fresh EngineFixture, prepare files and settings, call open() and
// then feed in times by hand. Whether a target opened is told later through the event loop, so a
// check for ringing, or for none, has to let events run first.
class LaunchModeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statusTextAtStart_data();
    void statusTextAtStart();
    void fileNamePart_data();
    void fileNamePart();
    void alarmOpensTheTarget_data();
    void alarmOpensTheTarget();
    void targetThatCannotBeOpenedRingsOnce();
    void realProcessesOpenTheTarget_data();
    void realProcessesOpenTheTarget();
};

void LaunchModeTest::statusTextAtStart_data()
{
    // In ini, %1 is the working directory, where 朝.mp3, 夜.wav, ソ表.mid and the folder
    // 曲 exist.
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("status");
    // clang-format off
    QTest::newRow("one existing song of three")
        << QByteArray("[MUSIC]\nMUSIC1_CHK=1\nMUSIC1=%1/朝.mp3\nMUSIC2_CHK=1\nMUSIC2=%1/ない.mp3\nMUSIC3_CHK=0\nMUSIC3=%1/夜.wav\n")
        << kSongsHeader + QStringLiteral(" ・朝.mp3\n");
    // All three files exist and are ticked. The order is that of the slots, not of the names.
    QTest::newRow("three songs in slot order")
        << QByteArray("[MUSIC]\nMUSIC1_CHK=1\nMUSIC1=%1/夜.wav\nMUSIC2_CHK=1\nMUSIC2=%1/ソ表.mid\nMUSIC3_CHK=1\nMUSIC3=%1/朝.mp3\n")
        << kSongsHeader + QStringLiteral(" ・夜.wav\n ・ソ表.mid\n ・朝.mp3\n");
    // Slot 1 names something that exists but is a folder; slot 2 is ticked without a path.
    QTest::newRow("a folder and the placeholder are no songs")
        << QByteArray("[MUSIC]\nMUSIC1_CHK=1\nMUSIC1=%1/曲\nMUSIC2_CHK=1\n") << kNoSongs;
    QTest::newRow("no settings file") << QByteArray() << kNoSongs;
    // The program is shown by the part after its last slash, and the page number is ignored while
    // MANUAL CFG is 1.
    QTest::newRow("launch mode, own program")
        << QByteArray("[NEWS]\nNEWS FLG=1\nMANUAL CFG=1\nMANUAL ADR=/opt/tools/news.exe\nNEWS LISTNUM=3\n")
        << kLaunchHeader + QStringLiteral("news.exe");
    QTest::newRow("launch mode, own web address shown whole")
        << QByteArray("[NEWS]\nNEWS FLG=1\nMANUAL CFG=1\nMANUAL ADR=https://www.example.com/朝/news.html\n")
        << kLaunchHeader + QStringLiteral("https://www.example.com/朝/news.html");
    // The stored index counts from 0, so 3 is the fourth page. The address is present but unused.
    QTest::newRow("launch mode, fourth news page")
        << QByteArray("[NEWS]\nNEWS FLG=1\nMANUAL CFG=0\nMANUAL ADR=/opt/tools/news.exe\nNEWS LISTNUM=3\n")
        << kLaunchHeader + newsName(3);
    QTest::newRow("launch mode, news index missing") << QByteArray("[NEWS]\nNEWS FLG=1\n") << kLaunchHeader + newsName(0);
    // 10 is the index of the end marker, so the status names the first page instead.
    QTest::newRow("launch mode, news index past the list")
        << QByteArray("[NEWS]\nNEWS FLG=1\nNEWS LISTNUM=10\n") << kLaunchHeader + newsName(0);
    // NEWS FLG decides the mode: with 0 the launch target is left out although it is filled in.
    QTest::newRow("music mode with songs and a launch target set")
        << QByteArray("[NEWS]\nNEWS FLG=0\nMANUAL CFG=1\nMANUAL ADR=/opt/tools/news.exe\n[MUSIC]\nMUSIC1_CHK=1\nMUSIC1=%1/朝.mp3\n")
        << kSongsHeader + QStringLiteral(" ・朝.mp3\n");
    // clang-format on
}

void LaunchModeTest::statusTextAtStart()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, status);
    EngineFixture f;
    // Created before the engine opens, because the status text depends on which files exist.
    for (const char* name : {"朝.mp3", "夜.wav", "ソ表.mid"})
        f.touch(QString::fromUtf8(name));
    QVERIFY(QDir(f.dirPath()).mkdir(QStringLiteral("曲")));
    // Fills in every %1, of which a row may have several or none, and goes back to UTF-8 for the
    // file.
    f.writeIni(QString::fromUtf8(ini).replace(QStringLiteral("%1"), f.dirPath()).toUtf8());
    f.open();
    QCOMPARE(StatusText(f.config), status);
}

void LaunchModeTest::fileNamePart_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("part");
    QTest::newRow("path") << QStringLiteral("/home/朝子/音楽/目覚まし.mp3") << QStringLiteral("目覚まし.mp3");
    QTest::newRow("no slash") << QStringLiteral("目覚まし.mp3") << QStringLiteral("目覚まし.mp3");
    QTest::newRow("web address") << QStringLiteral("http://a.example/b/c") << QStringLiteral("http://a.example/b/c");
    QTest::newRow("file address") << QStringLiteral("file:///tmp/a.html") << QStringLiteral("file:///tmp/a.html");
    // A scheme need not be followed by slashes for the address to stay whole.
    QTest::newRow("mail address") << QStringLiteral("mailto:a@b.example") << QStringLiteral("mailto:a@b.example");
    // Nothing follows the last slash, so the result is empty.
    QTest::newRow("folder") << QStringLiteral("/home/朝子/") << QString();
    // The text before the colon contains slashes and so is no scheme. The ordinary rule applies,
    // and what follows the last slash is y.
    QTest::newRow("not a scheme") << QStringLiteral("/tmp/x://y") << QStringLiteral("y");
}

void LaunchModeTest::fileNamePart()
{
    QFETCH(QString, path);
    QFETCH(QString, part);
    QCOMPARE(FileNamePart(path), part);
}

void LaunchModeTest::alarmOpensTheTarget_data()
{
    QTest::addColumn<QByteArray>("news"); // the NEWS section's keys
    QTest::addColumn<QString>("typed");   // an address typed in the dialog since; null: the file's
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QString>("target");
    // Left null, which the test tells apart from an empty text: only a typed address that is not
    // null replaces the one from the file.
    const QString fromFile;
    // clang-format off
    QTest::newRow("blanks before a web address go")
        << QByteArray("MANUAL CFG=1\nMANUAL ADR=   https://www.example.com/朝\n") << fromFile << "open" << "https://www.example.com/朝";
    // Typed instead of read from the file, as a line feed would end the value there. Only the
    // leading characters go; the two trailing blanks reach the target.
    QTest::newRow("tab, line feeds and form feed go, trailing blanks stay")
        << QByteArray("MANUAL CFG=1\n") << QStringLiteral("\t\r\n\v\f /opt/wake up.sh  ") << "" << "/opt/wake up.sh  ";
    QTest::newRow("scheme in capitals: default action")
        << QByteArray("MANUAL CFG=1\nMANUAL ADR=HTTPS://WWW.EXAMPLE.COM/\n") << fromFile << "" << "HTTPS://WWW.EXAMPLE.COM/";
    // The full-width space is not among the blanks removed, so the text does not start with http
    // and gets the default action.
    QTest::newRow("full-width space stays")
        << QByteArray("MANUAL CFG=1\nMANUAL ADR=　https://www.example.com/\n") << fromFile << "" << "　https://www.example.com/";
    // Three characters cannot match the four of http, so the text is opened with the default
    // action.
    QTest::newRow("shorter than four characters") << QByteArray("MANUAL CFG=1\nMANUAL ADR=htt\n") << fromFile << "" << "htt";
    QTest::newRow("ninth news page") << QByteArray("MANUAL CFG=0\nNEWS LISTNUM=8\nMANUAL ADR=/opt/x\n") << fromFile << "open" << newsUrl(8);
    QTest::newRow("news index missing: first page") << QByteArray() << fromFile << "open" << newsUrl(0);
    QTest::newRow("news index below the list: first page") << QByteArray("NEWS LISTNUM=-1\n") << fromFile << "open" << newsUrl(0);
    QTest::newRow("placeholder as it is") << QByteArray("MANUAL CFG=1\n") << fromFile << "" << "NO_INFO";
    // clang-format on
}

void LaunchModeTest::alarmOpensTheTarget()
{
    QFETCH(QByteArray, news);
    QFETCH(QString, typed);
    QFETCH(QString, verb);
    QFETCH(QString, target);
    EngineFixture f;
    // The row's keys come last so that they fall under the NEWS heading.
    f.writeIni("[MUSIC]\nMAX_VOLUME=80\n[NEWS]\nNEWS FLG=1\n" + news);
    f.volume.setPercent(20);
    AlarmEngine& dlg = f.open();
    // Set after open(), which has loaded the file by then. The alarm has to use the value the
    // configuration holds when it goes off.
    if (!typed.isNull())
        f.config.m_strManualTarget = typed.toStdString();
    QCOMPARE(f.alarmText(), QStringLiteral("AM 07:30(月)"));
    // Attached before the first tick, so that no ringing can go uncounted.
    QSignalSpy started(&dlg, &AlarmEngine::ringingStarted);
    tickMonday(f, 7, 30, 0);
    // The request is made within the tick itself; only its outcome comes later.
    QCOMPARE(f.shell.calls.size(), 1);
    QCOMPARE(f.shell.calls[0].verb, verb);
    QCOMPARE(f.shell.calls[0].target, target);
    QCOMPARE(f.volume.percent(), 80);
    // The next alarm shown has already moved from Monday to Tuesday.
    QCOMPARE(f.alarmText(), QStringLiteral("AM 07:30(火)"));
    // These seconds still belong to the same alarm and must not open the target again.
    for (int second = 1; second <= 3; ++second)
        tickMonday(f, 7, 30, second);
    // Lets a waiting outcome arrive, so that the checks for silence below mean something.
    QCoreApplication::processEvents(); // the outcome: opened
    QCOMPARE(f.shell.calls.size(), 1);
    QVERIFY(!dlg.ringing());
    QCOMPARE(started.size(), 0);
    QVERIFY(f.players.created.isEmpty());
    QCOMPARE(f.volume.percent(), 80); // not put back
}

// Follows one failed launch through: the ringing that replaces it, stopping it, the rest of that
// alarm's seconds and the next day's alarm.
void LaunchModeTest::targetThatCannotBeOpenedRingsOnce()
{
    EngineFixture f;
    f.writeIni("[MUSIC]\nMAX_VOLUME=70\nMUSIC1_CHK=1\nMUSIC1=" + f.touch(QStringLiteral("朝.mp3")).toUtf8()
               + "\n[NEWS]\nNEWS FLG=1\nMANUAL CFG=1\nMANUAL ADR=/nowhere/wake.sh\n");
    // Makes the recording shell report that the target could not be opened.
    f.shell.opens = false;
    f.volume.setPercent(20);
    AlarmEngine& dlg = f.open();
    QSignalSpy started(&dlg, &AlarmEngine::ringingStarted);
    tickMonday(f, 7, 30, 0);
    QVERIFY(!dlg.ringing()); // the outcome comes later
    // Runs the event loop until the failure is reported and the alarm rings in its place.
    QTRY_VERIFY(dlg.ringing());
    QCOMPARE(started.size(), 1);
    QCOMPARE(f.players.created.size(), 1);
    // The replacement alarm plays the song set in the MUSIC section, although launch mode is on.
    QCOMPARE(f.players.created[0]->path, f.filePath(QStringLiteral("朝.mp3")));
    QVERIFY(f.players.created[0]->playing);
    tickMonday(f, 7, 30, 1);
    // One second on, the volume stands at MAX_VOLUME, up from 20.
    QCOMPARE(f.volume.percent(), 70);

    dlg.StopAlarm();
    QVERIFY(!dlg.ringing());
    // Still within the alarm's seconds: it neither rings nor launches again.
    tickMonday(f, 7, 30, 2);
    tickMonday(f, 7, 30, 3);
    QCoreApplication::processEvents();
    QVERIFY(!dlg.ringing());
    QCOMPARE(f.shell.calls.size(), 1);
    QCOMPARE(f.alarmText(), QStringLiteral("AM 07:30(火)"));
    // Stopping held only for Monday's alarm: Tuesday's tries the target again, which makes two
    // calls.
    f.tickAt(2026, 12, 15, 7, 30, 0);
    QCOMPARE(f.shell.calls.size(), 2);
}

void LaunchModeTest::realProcessesOpenTheTarget_data()
{
    QTest::addColumn<QString>("target"); // %1: the working directory
    QTest::addColumn<bool>("xdgOpen");   // the stand-in is on PATH
    QTest::addColumn<QString>("recorded");
    QTest::addColumn<bool>("program"); // the target is a program that leaves a marker
    QTest::addColumn<bool>("rings");
    // clang-format off
    QTest::newRow("web address through xdg-open") << QStringLiteral(" https://www.example.com/a b") << true << QStringLiteral("https://www.example.com/a b") << false << false;
    // The empty record means that xdg-open must not be called, although it is available.
    QTest::newRow("program started directly") << QStringLiteral("%1/目覚まし.sh") << true << QString() << true << false;
    QTest::newRow("no xdg-open: rings") << QStringLiteral("https://www.example.com/") << false << QString() << false << true;
    QTest::newRow("missing file: rings") << QStringLiteral("%1/ない.html") << true << QString() << false << true;
    // Unlike a missing file, an address with a scheme is handed over. The call is recorded first,
    // then its refusal makes the alarm ring.
    QTest::newRow("address with a scheme refused by xdg-open: rings") << QStringLiteral("nosuch:page") << true << QStringLiteral("nosuch:page") << false << true;
    QTest::newRow("option text: rings, never an option") << QStringLiteral("--version") << true << QString() << false << true;
    // This file exists, so it is opened, but by its full path: starting with a slash, it cannot be
    // read as an option.
    QTest::newRow("file named like an option, by relative path") << QStringLiteral("-page.html") << true << QStringLiteral("%1/-page.html") << false << false;
    // clang-format on
}

void LaunchModeTest::realProcessesOpenTheTarget()
{
    QFETCH(QString, target);
    QFETCH(bool, xdgOpen);
    QFETCH(QString, recorded);
    QFETCH(bool, program);
    QFETCH(bool, rings);
    EngineFixture f;
    const QString dir = f.dirPath();
    // The fetched values are local copies, so filling in the directory does not touch the row.
    target.replace(QStringLiteral("%1"), dir);
    recorded.replace(QStringLiteral("%1"), dir);
    const QString marker = f.filePath(QStringLiteral("started"));
    // The stand-in refuses a missing file and a scheme it has no application for, as xdg-open does.
    RecordingXdgOpen xdg(xdgOpen ? RecordingXdgOpen::Answer::AsTheDesktop : RecordingXdgOpen::Answer::Absent);
    // The target is relative, so the file has to lie in the working directory to be found.
    if (target == QLatin1String("-page.html")) {
        QFile page(f.filePath(target)); // in the working directory
        QVERIFY(page.open(QIODevice::WriteOnly));
    }
    if (program) {
        QFile script(target);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script creates an empty marker file, the proof that it ran. The quotes keep a path
        // with blanks in one piece.
        script.write("#!/bin/sh\n: > '" + QFile::encodeName(marker) + "'\n");
        // Writes out the buffered text and ends write access; Linux refuses to execute a file that
        // is still open for writing.
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    }
    ProcessShellOpen shell;
    // Replaces the fixture's recording shell before open(), so that the engine starts real
    // processes.
    f.shellOpen = &shell;
    f.writeIni("[NEWS]\nNEWS FLG=1\nMANUAL CFG=1\nMANUAL ADR=" + target.toUtf8() + "\n");
    AlarmEngine& dlg = f.open();
    tickMonday(f, 7, 30, 0);
    // Each outcome leaves its own trace to wait for: ringing for a failure, the marker for a
    // program, a recorded call for xdg-open.
    if (rings) {
        QTRY_VERIFY_WITH_TIMEOUT(dlg.ringing(), kWaitMs);
        dlg.StopAlarm();
    } else if (program) {
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), kWaitMs);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!xdg.calls().isEmpty(), kWaitMs);
    }
    if (!recorded.isEmpty()) {
        // A refused call rings as soon as the stand-in has ended, which is after it wrote it down.
        QTRY_COMPARE_WITH_TIMEOUT(xdg.calls(), QList<QStringList>{{recorded}}, kWaitMs);
    } else {
        // Covers a program started directly, a missing file, option text and an absent xdg-open:
        // none of them may leave a call.
        QCOMPARE(xdg.calls(), QList<QStringList>{});
    }
    // An opened target is told within the wait bound; nothing rings then.
    if (!rings) {
        // That nothing rings can only be checked after giving a late failure time to arrive.
        QTest::qWait(300);
        QVERIFY(!dlg.ringing());
    }
}

// Creates a QCoreApplication, which is enough for timers, signals and processes, so these tests
// need no display.
QTEST_GUILESS_MAIN(LaunchModeTest)
#include "tst_launchmode.moc"
