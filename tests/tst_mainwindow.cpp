// SPDX-License-Identifier: MIT
// The main window as a user meets it: what it shows while idle and while an alarm rings, STOP
// and its quiz, keys, closing and saving, position, failed start.
#include "base/DialogResult.h"
#include "config/AlarmConfig.h"
#include "support/MainWindowFixture.h"
#include "support/StuckVolumeBackend.h"
#include "ui/StopQuizDlg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

// Drives a real CAlarmDlg through a MainWindowFixture that supplies the clock, the settings file,
// the players, the volume, the power back end and the message boxes. Each test builds its own
// fixture, so no window or setting passes from one to the next. The order inside a test matters:
// the clock and the ini text are set before open(), which reads them, and time then moves only
// when the test calls tickAt(), tick() or OnTimer(). Code that blocks in a modal loop is answered
// by a timer queued before the call. Results are read from the controls, the engine, the recorded
// boxes and the ini file.
class MainWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsClockAndNextAlarmAtStart();
    void ringingShowsOnlyStopAndSnooze_data();
    void ringingShowsOnlyStopAndSnooze();
    void snoozeAtTheLimitAsksNoQuiz();
    void quizCancelledKeepsRinging();
    void quizAnsweredStops();
    void alarmClosesOpenSettingsDialog();
    void unexpectedTimerIsReported();
    void shutdownWhileRingingRestoresVolumeAndSaves();
    void enterAndEscapeDoNothing_data();
    void enterAndEscapeDoNothing();
    void acceptedCloseWritesEveryKeyAndPosition();
    void closeWhileRingingIsRefusedAndWritesNothing();
    void storedPositionIsUsedAsIs();
    void deepWorkingDirectoryKeepsItsSettings();
    void failedStartLeavesSettingsFileUntouched();
    void unwritableSettingsAskBeforeClosing_data();
    void unwritableSettingsAskBeforeClosing();
    void dragMovesWindowKeepsItOnTopAndRunning();
    void workAfterTheFirstPaintRunsOnceInOrder();
    void workAfterTheFirstPaintRunsForAWindowNeverPainted();
};

// The minute key holds a step of five minutes, not a minute: MON_MINUTE=6 shows as 07:30. With the
// clock one second before that, the next alarm is still today's and not next Monday's. The ini
// names no music file, which is why the status line announces the electronic sound.
void MainWindowTest::showsClockAndNextAlarmAtStart()
{
    MainWindowFixture f;
    f.clock.set(2026, 12, 14, 7, 29, 59); // Monday
    f.writeIni("[TIME]\nMON_HOUR=7\nMON_MINUTE=6\n");
    CAlarmDlg& dlg = f.open();
    QCOMPARE(dlg.control<QLabel>(MainWindowId::Clock)->text(), QStringLiteral("AM 07:29:59(月)"));
    QCOMPARE(dlg.control<QLabel>(MainWindowId::AlarmTime)->text(), QStringLiteral("AM 07:30(月)"));
    QCOMPARE(dlg.control<QLabel>(MainWindowId::SuspendCountdown)->text(), QStringLiteral("OFF"));
    QCOMPARE(dlg.control<QLabel>(MainWindowId::Status)->text(),
             QStringLiteral(
                 " 曲が設定されていないか、\n または不正なパスが指定されています。\n 電子アラーム音を設定します。"));
    QVERIFY(dlg.control(MainWindowId::Settings)->isVisible());
    QVERIFY(!dlg.control(MainWindowId::Snooze)->isVisible());
    QVERIFY(!dlg.control(MainWindowId::Stop)->isVisible());
}

namespace {

// Opens the window and lets Monday's 07:30 alarm start.
CAlarmDlg& ringing(MainWindowFixture& f, const QByteArray& ini = {})
{
    // An empty ini leaves the defaults in force, and these too put Monday's alarm at 07:30, so the
    // tick below starts it whatever other sections a test passes in. The returned window is to be
    // used only while the fixture lives.
    f.writeIni(ini);
    CAlarmDlg& dlg = f.open();
    f.tickAt(2026, 12, 14, 7, 30, 0);
    return dlg;
}

// Shown while idle and hidden while an alarm rings; the test below checks both directions, before
// and after STOP.
const QList<MainWindowId> kIdleControls = {MainWindowId::Exit, MainWindowId::Settings, MainWindowId::PowerSave,
                                           MainWindowId::Status};

} // namespace

void MainWindowTest::ringingShowsOnlyStopAndSnooze_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("snooze");
    QTest::newRow("snooze on") << QByteArray("[SNOOZE]\nSNZ_CHK=1\n") << true;
    QTest::newRow("snooze off") << QByteArray("[SNOOZE]\nSNZ_CHK=0\n") << false;
}

void MainWindowTest::ringingShowsOnlyStopAndSnooze()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, snooze);
    MainWindowFixture f;
    CAlarmDlg& dlg = ringing(f, ini);
    QVERIFY(dlg.engine().ringing());
    QVERIFY(dlg.control(MainWindowId::Stop)->isVisible());
    QCOMPARE(dlg.control(MainWindowId::Snooze)->isVisible(), snooze);
    for (MainWindowId id : kIdleControls)
        QVERIFY(!dlg.control(id)->isVisible());
    // The next alarm still names the ringing one.
    QCOMPARE(dlg.control<QLabel>(MainWindowId::AlarmTime)->text(), QStringLiteral("AM 07:30(月)"));

    // Neither row sets MALTI_ANS, whose default is 0, so this click ends the alarm without a quiz.
    // With one it would block here in the quiz's modal loop.
    QTest::mouseClick(dlg.control<QPushButton>(MainWindowId::Stop), Qt::LeftButton);
    QVERIFY(!dlg.engine().ringing());
    QVERIFY(f.players.playingPaths().isEmpty());
    for (MainWindowId id : kIdleControls)
        QVERIFY(dlg.control(id)->isVisible());
    QVERIFY(!dlg.control(MainWindowId::Stop)->isVisible());
    QVERIFY(!dlg.control(MainWindowId::Snooze)->isVisible());
    // Only now does the display move on, from Monday's alarm to Tuesday's.
    QCOMPARE(dlg.control<QLabel>(MainWindowId::AlarmTime)->text(), QStringLiteral("AM 07:30(火)"));
}

void MainWindowTest::snoozeAtTheLimitAsksNoQuiz()
{
    MainWindowFixture f;
    // The quiz is on, but the SNOOZE that ends the alarm does not ask it.
    CAlarmDlg& dlg = ringing(f, "[SNOOZE]\nSNZ_CHK=1\nSNZ_CNT=0\n[STOP]\nMALTI_ANS=1\n");
    auto* snooze = dlg.control<QPushButton>(MainWindowId::Snooze);
    // With SNZ_CNT=0 one SNOOZE is still granted: this first click only pauses the alarm, and the
    // snooze timer's expiry makes it ring again. The second click, further down, is over the limit
    // and ends it.
    QTest::mouseClick(snooze, Qt::LeftButton);
    dlg.engine().OnTimer(IDT_SNOOZE);
    QVERIFY(dlg.engine().ringing());
    QString modal;
    // Queued before the click because a quiz would block inside it. The timer would then fire in
    // the quiz's own event loop, note its class name and close it, so the test fails instead of
    // hanging. With no quiz, processEvents() below runs it and the name stays empty.
    QTimer::singleShot(0, &dlg, [&modal] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            modal = QString::fromLatin1(w->metaObject()->className());
            w->close();
        }
    });
    QTest::mouseClick(snooze, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(modal, QString());
    QVERIFY(!dlg.engine().ringing());
    QVERIFY(f.boxes.isEmpty());
    QVERIFY(!dlg.control(MainWindowId::Stop)->isVisible());
}

void MainWindowTest::quizCancelledKeepsRinging()
{
    MainWindowFixture f;
    CAlarmDlg& dlg = ringing(f, "[STOP]\nMALTI_ANS=1\n");
    // OnStop() does not return until the quiz is closed, so the Escape has to be queued first; it
    // is delivered from within the quiz's event loop.
    QTimer::singleShot(0, &dlg, [] {
        QWidget* quiz = QApplication::activeModalWidget();
        QVERIFY(quiz);
        QTest::keyClick(quiz, Qt::Key_Escape);
    });
    dlg.OnStop();
    QVERIFY(dlg.engine().ringing());
    // The sound has to go on as well: the engine's ringing state alone would not show that the
    // player was stopped.
    QCOMPARE(f.players.playingPaths().size(), 1);
}

void MainWindowTest::quizAnsweredStops()
{
    MainWindowFixture f;
    CAlarmDlg& dlg = ringing(f, "[STOP]\nMALTI_ANS=1\n");
    QTimer::singleShot(0, &dlg, [] {
        auto* quiz = qobject_cast<CStopQuizDlg*>(QApplication::activeModalWidget());
        QVERIFY(quiz);
        // Read the question and type its product.
        const QString question = quiz->control<QLabel>(StopQuizId::Question)->text();
        // Split at the spaces, the question has its two factors at parts 0 and 2 with the sign
        // between them. A text beginning "3 × 4" gives 3 and 4, and 12 is typed.
        const QStringList parts = question.split(u' ');
        const int product = parts.at(0).toInt() * parts.at(2).toInt();
        auto* answer = quiz->control<QLineEdit>(StopQuizId::AnswerBox);
        QTest::keyClicks(answer, QString::number(product));
        QTest::keyClick(answer, Qt::Key_Return);
    });
    dlg.OnStop();
    QVERIFY(!dlg.engine().ringing());
    // The one box is the praise for the right answer; a wrong one would have left a different text
    // here.
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes[0].text, QStringLiteral("正解！！"));
}

void MainWindowTest::alarmClosesOpenSettingsDialog()
{
    MainWindowFixture f;
    CAlarmDlg& dlg = f.open();
    // A plain QDialog owned by the window takes the place of the settings dialog, so what is
    // tested is the closing of an open child dialog and not anything particular to the settings.
    // The window deletes it, and the pointer stays valid after the dialog is closed.
    auto* settings = new QDialog(&dlg);
    settings->show();
    const QString before = dlg.control<QLabel>(MainWindowId::AlarmTime)->text();
    f.tickAt(2026, 12, 14, 7, 30, 0);
    QTRY_VERIFY(!settings->isVisible());
    // Rejected means the dialog ends as if cancelled, so edits not yet confirmed are not taken
    // over by an alarm.
    QCOMPARE(settings->result(), int(QDialog::Rejected));
    QCOMPARE(dlg.control<QLabel>(MainWindowId::AlarmTime)->text(), before);
}

void MainWindowTest::unexpectedTimerIsReported()
{
    MainWindowFixture f;
    CAlarmDlg& dlg = ringing(f);
    // Makes sure the clock timer is running, so that finding it inactive afterwards shows that the
    // error report stopped it.
    dlg.engine().timers().SetTimer(IDT_CLOCK, 1000);
    dlg.engine().OnTimer(3);
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes[0].text, QStringLiteral("予期しないエラーが発生しました。エラーID = 3"));
    QVERIFY(!dlg.engine().timers().isActive(IDT_CLOCK));
    QCoreApplication::processEvents();
    QVERIFY(dlg.isVisible()); // ringing: the close is refused

    // The same error in a window that is not ringing: here the close is accepted. It may come
    // through the event loop, hence the wait for it.
    MainWindowFixture idle;
    CAlarmDlg& quiet = idle.open();
    quiet.engine().OnTimer(9);
    QTRY_VERIFY(!quiet.isVisible());
}

void MainWindowTest::shutdownWhileRingingRestoresVolumeAndSaves()
{
    // The volume's calls on a worker thread, as in the program.
    FakeVolumeBackend fake;
    // The fake, the mixer and the worker are declared ahead of the fixture. Locals are destroyed
    // in reverse order, so the fixture goes first and nothing it holds can outlast the volume
    // objects it was given.
    StuckVolumeBackend mixer{fake};
    ThreadVolumeRunner worker;
    MainWindowFixture f;
    // The level to come back to. It has to be set before the alarm starts, since the alarm then
    // raises the volume: 20 before, 50 after two ticks, 20 again after the shutdown.
    fake.setPercent(20);
    f.writeIni("[MUSIC]\nVOLUME_INC=1\nMAX_VOLUME=100\n");
    CAlarmDlg& dlg = f.openWith(mixer, f.players, worker);
    f.tickAt(2026, 12, 14, 7, 30, 0);
    f.tick();
    // The volume calls run on the worker's thread; without waiting for them the next line could
    // read a level from before the change.
    QVERIFY(worker.finish(std::chrono::seconds(10)));
    QCOMPARE(mixer.percent(), 50);
    QVERIFY(dlg.SaveForShutdown());
    QVERIFY(!dlg.engine().ringing());
    QVERIFY(f.players.playingPaths().isEmpty());
    // Read without another finish(): the old volume must already be back when SaveForShutdown()
    // returns, because the process may end right after it.
    QCOMPARE(mixer.percent(), 20);
    QVERIFY(f.readIni().contains("[POS]")); // the settings were saved
    mixer.release();
}

void MainWindowTest::enterAndEscapeDoNothing_data()
{
    // clang-format off
    QTest::addColumn<int>("key");
    // Zero can stand for the window only as long as no control used here has the id 0.
    QTest::addColumn<int>("focusId"); // 0: the window itself
    QTest::newRow("Escape on the window") << int(Qt::Key_Escape) << 0;
    QTest::newRow("Enter on the window") << int(Qt::Key_Return) << 0;
    QTest::newRow("Enter on the exit button") << int(Qt::Key_Return) << int(MainWindowId::Exit);
    QTest::newRow("keypad Enter on the exit button") << int(Qt::Key_Enter) << int(MainWindowId::Exit);
    QTest::newRow("Escape on the settings button") << int(Qt::Key_Escape) << int(MainWindowId::Settings);
    // clang-format on
}

void MainWindowTest::enterAndEscapeDoNothing()
{
    QFETCH(int, key);
    QFETCH(int, focusId);
    MainWindowFixture f;
    CAlarmDlg& dlg = f.open();
    QWidget* target = focusId ? dlg.control(static_cast<MainWindowId>(focusId)) : static_cast<QWidget*>(&dlg);
    QStringList clicked;
    // Every button is listened to, not just the focused one, because a dialog may pass Enter on to
    // a default button elsewhere.
    for (QPushButton* button : dlg.findChildren<QPushButton*>())
        connect(button, &QPushButton::clicked, &dlg, [&clicked, button] { clicked << button->text(); });
    QTest::keyClick(target, static_cast<Qt::Key>(key));
    QCoreApplication::processEvents();
    QVERIFY(dlg.isVisible());
    QCOMPARE(clicked, QStringList());
    // No file was written at the start, so its absence shows that no key led to a save.
    QVERIFY(!f.iniExists());
}

void MainWindowTest::acceptedCloseWritesEveryKeyAndPosition()
{
    MainWindowFixture f;
    CAlarmDlg& dlg = f.open();
    dlg.move(140, 90);
    QVERIFY(dlg.close());
    const QString ini = QString::fromUtf8(f.readIni());
    // No ini is given, so these are the defaults as a first run writes them.
    const QStringList keys = {
        "MON_HOUR=7",  "SUN_HOUR=7",  "EVDAY_HOUR=7",        "MON_MINUTE=6",   "EVDAY_MINUTE=6",     "SNZ_CHK=1",
        "SNZ_CNT=6",   "SNZ_INTVL=2", "MUSIC1_CHK=0",        "MUSIC3=NO_INFO", "VOLUME_INC=0",       "MAX_VOLUME=100",
        "MALTI_ANS=0", "NEWS FLG=0",  "NEWS LISTNUM=-61681", "MANUAL CFG=0",   "MANUAL ADR=NO_INFO", "WUP_TIME=5"};
    for (const QString& key : keys)
        QVERIFY2(ini.contains(key + u'\n'), qPrintable(key));
    // The position is written last, TOP before LEFT.
    QVERIFY(ini.endsWith(QStringLiteral("[POS]\nTOP=90\nLEFT=140\n")));
}

void MainWindowTest::closeWhileRingingIsRefusedAndWritesNothing()
{
    MainWindowFixture f;
    CAlarmDlg& dlg = f.open();
    f.tickAt(2026, 12, 14, 7, 30, 0); // Monday's default alarm
    QVERIFY(dlg.engine().ringing());
    // Both ways out are tried, the window's close and the exit button's handler, as each must be
    // refused while the alarm rings.
    QVERIFY(!dlg.close());
    dlg.OnExit();
    QCoreApplication::processEvents();
    QVERIFY(dlg.isVisible());
    QVERIFY(!f.iniExists());

    dlg.OnStop();
    QVERIFY(dlg.close());
    QVERIFY(f.readIni().contains("[POS]"));
}

void MainWindowTest::storedPositionIsUsedAsIs()
{
    MainWindowFixture f;
    // A left edge of -3000 lies far outside an ordinary screen; the position must not be pulled
    // back into view.
    f.writeIni("[POS]\nLEFT=-3000\nTOP=45\n");
    CAlarmDlg& dlg = f.open();
    QCOMPARE(dlg.pos(), QPoint(-3000, 45));
}

void MainWindowTest::deepWorkingDirectoryKeepsItsSettings()
{
    MainWindowFixture f;
    // Longer than the 259 characters a Windows path may have.
    const QString part(100, u'k');
    const QString deep = f.dirPath() + u'/' + part + u'/' + part + u'/' + part;
    QVERIFY(QDir().mkpath(deep));
    // The settings file belongs to the current directory, so this comes before the window is
    // opened. The three parts and their slashes alone make 303 characters, while each part stays
    // below the 255 bytes a Linux file name may have.
    QVERIFY(QDir::setCurrent(deep));
    CAlarmDlg& dlg = f.open();
    QVERIFY(dlg.close());
    QVERIFY(QFile::exists(deep + QStringLiteral("/Korvalen.ini")));
}

void MainWindowTest::failedStartLeavesSettingsFileUntouched()
{
    MainWindowFixture f;
    // CRLF endings and only a few keys: a save would write LF and add the missing keys, so even
    // one that kept the values would be noticed.
    const QByteArray before = "[TIME]\r\nMON_HOUR=9\r\n[POS]\r\nLEFT=10\r\nTOP=20\r\n";
    f.writeIni(before);
    // The function decides for each timer id whether it may start. Refusing the clock timer makes
    // the start fail, and the window closes by itself without the save that an accepted close
    // normally makes.
    CAlarmDlg& dlg = f.open([](int id) { return id != IDT_CLOCK; });
    QTRY_VERIFY(!dlg.isVisible());
    QVERIFY(!dlg.settingsLoaded());
    QCOMPARE(f.readIni(), before);
}

void MainWindowTest::unwritableSettingsAskBeforeClosing_data()
{
    // clang-format off
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("close anyway") << int(IDYES) << true;
    QTest::newRow("keep the window") << int(IDNO) << false;
    // clang-format on
}

void MainWindowTest::unwritableSettingsAskBeforeClosing()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    MainWindowFixture f;
    CAlarmDlg& dlg = f.open();
    f.config.m_day[1].nHour = 5; // a setting applied in memory
    // The settings file has been replaced by a directory: no write can succeed.
    QVERIFY(QDir(f.dirPath()).mkdir(QStringLiteral("Korvalen.ini")));
    // Has to be set before close(), which asks its question and takes this answer before it
    // returns.
    f.boxAnswer = answer;
    QCOMPARE(dlg.close(), closes);
    QCOMPARE(f.boxes.size(), 1);
    QVERIFY(f.boxes[0].text.contains(f.filePath(QStringLiteral("Korvalen.ini"))));
    QCOMPARE(f.boxes[0].buttons, MessageBoxRequest::YesNo);
    // Whatever the answer, the failed save must not undo the setting in memory; a window kept open
    // goes on with it.
    QCOMPARE(f.config.m_day[1].nHour, 5);
}

void MainWindowTest::dragMovesWindowKeepsItOnTopAndRunning()
{
    MainWindowFixture f;
    CAlarmDlg& dlg = f.open();
    dlg.move(100, 100);
    QVERIFY(!(dlg.windowFlags() & Qt::WindowStaysOnTopHint));
    // The pointer's way on the screen; each event is given in the window where it is then.
    const QPoint start = dlg.mapToGlobal(dlg.control(MainWindowId::Clock)->geometry().center());
    bool runningAfterDrag = false;
    // DoModal() blocks, so the whole drag runs from a timer inside it. Capturing locals by
    // reference is sound here because they live until DoModal() returns, and that happens only
    // after the inner timer's close.
    QTimer::singleShot(0, &dlg, [&] {
        QTest::mousePress(&dlg, Qt::LeftButton, {}, dlg.mapFromGlobal(start));
        QTest::mouseMove(&dlg, dlg.mapFromGlobal(start + QPoint(10, 5)));
        // The window has moved since the last event, so the same screen point has new window
        // coordinates. They are worked out again for each event; fixed ones would count the
        // window's own movement twice.
        QTest::mouseMove(&dlg, dlg.mapFromGlobal(start + QPoint(30, 20)));
        QTest::mouseRelease(&dlg, Qt::LeftButton, {}, dlg.mapFromGlobal(start + QPoint(30, 20)));
        // Still in the window's modal run after the drag: this close is what ends it.
        QTimer::singleShot(50, &dlg, [&] {
            runningAfterDrag = dlg.isVisible();
            dlg.close();
        });
    });
    dlg.DoModal();
    QVERIFY(runningAfterDrag);
    // The start at (100, 100) plus the whole way of (30, 20); the step to (10, 5) is part of that
    // way and not added to it.
    QCOMPARE(dlg.pos(), QPoint(130, 120));
    QVERIFY(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
    // The native window is asked too, as the widget's flags alone do not show that the platform
    // window has them.
    QVERIFY(dlg.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!dlg.dragging());
    QVERIFY(f.readIni().endsWith("[POS]\nTOP=120\nLEFT=130\n"));
}

void MainWindowTest::workAfterTheFirstPaintRunsOnceInOrder()
{
    MainWindowFixture f;
    CAlarmDlg& dlg = f.open();
    QStringList ran;
    // The step notes whether the icon is there when it runs, so a wrong order shows up as a
    // different text in the list.
    f.startup().thenRun("first", [&ran, &dlg] { ran << (dlg.windowIcon().isNull() ? "first, no icon" : "first"); });
    f.startup().thenRun("second", [&ran] { ran << "second"; });
    QVERIFY(ran.isEmpty());
    // After the paint, behind the icon and the resume watch.
    QTRY_COMPARE(ran, (QStringList{"first", "second"}));
    QCOMPARE(f.fakePower.calls, QStringList{QStringLiteral("watchResume")});
    // A second paint and a hide and show must not start the steps or the resume watch again.
    dlg.repaint();
    dlg.hide();
    dlg.show();
    QTest::qWait(50);
    QCOMPARE(ran, (QStringList{"first", "second"}));
    QCOMPARE(f.fakePower.calls, QStringList{QStringLiteral("watchResume")});
}

void MainWindowTest::workAfterTheFirstPaintRunsForAWindowNeverPainted()
{
    MainWindowFixture f;
    CAlarmDlg& dlg = f.open();
    // Hidden before its first paint, as a window started iconic is never painted.
    dlg.hide();
    bool ran = false;
    f.startup().thenRun("step", [&ran] { ran = true; });
    // The steps must not run just because the event loop turns: after a second without a paint
    // they are still waiting. The fallback comes later, within the ten seconds allowed below.
    QTest::qWait(1000);
    QVERIFY(!ran);
    QVERIFY(f.fakePower.calls.isEmpty());
    // A while after it was shown, all the same.
    QTRY_VERIFY_WITH_TIMEOUT(ran, 10000);
    QVERIFY(!dlg.windowIcon().isNull());
    QCOMPARE(f.fakePower.calls, QStringList{QStringLiteral("watchResume")});
}

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
