// SPDX-License-Identifier: MIT
// The main window's power-saving mode: a delay with its countdown, standby at once with a
// wake-up before the alarm, the refusal when no wake-up can be armed, the message when standby
// cannot happen, and staying awake after any resume; with a fake back end, and with the real
// one on a private system bus.
#include "base/DialogResult.h"
#include "platform/linux/LogindPowerBackend.h"
#include "support/LogindFixture.h"
#include "support/MainWindowFixture.h"
#include "support/ScopedEnv.h"
#include "support/SilentSocket.h"
#include "ui/SuspendDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

constexpr int kMinute = 60000;

// The question asked by the power-saving button.
const QString kQuestion = QStringLiteral("スタンバイ状態に入るまでの時間を設定しますか？");
// The first line of the message when a standby cannot happen.
const QString kNoStandby = QStringLiteral("コンピューターをスタンバイ状態にできませんでした。\n");
// Generous for a loaded machine: a private bus and a mock login manager answer here.
constexpr int kBusWaitMs = 20000;

// Monday 2026-12-14, whose alarm is at 07:30 without a settings file.
void setMonday(MainWindowFixture& f, int hour, int minute)
{
    f.clock.set(2026, 12, 14, hour, minute, 0);
}

struct DelayDialogSeen {
    bool opened = false;
    QString hours;
    QString minutes;
};

// Presses the power-saving button, says Yes, and in the delay dialog types the given texts
// and presses OK (or Cancel).
DelayDialogSeen chooseDelay(MainWindowFixture& f, const QString& hours, const QString& minutes, bool ok = true)
{
    DelayDialogSeen seen;
    f.boxAnswer = IDYES;
    QTimer::singleShot(0, &f.dlg(), [&] {
        auto* dialog = qobject_cast<CSuspendDlg*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        seen.opened = true;
        auto* hoursBox = dialog->control<QLineEdit>(SuspendDelayId::Hours);
        auto* minutesBox = dialog->control<QLineEdit>(SuspendDelayId::Minutes);
        seen.hours = hoursBox->text();
        seen.minutes = minutesBox->text();
        hoursBox->setText(hours);
        minutesBox->setText(minutes);
        QTest::mouseClick(dialog->control<QPushButton>(ok ? SuspendDelayId::OkButton : SuspendDelayId::CancelButton),
                          Qt::LeftButton);
    });
    f.dlg().control<QPushButton>(MainWindowId::PowerSave)->click();
    return seen;
}

QString countdown(MainWindowFixture& f)
{
    return f.dlg().control<QLabel>(MainWindowId::SuspendCountdown)->text();
}

QStringList suspendSteps(int wakeUpMinutes)
{
    return {QStringLiteral("canSuspend"), QStringLiteral("arm %1").arg(wakeUpMinutes), QStringLiteral("suspend"),
            QStringLiteral("disarm")};
}

} // namespace

class PowerSaveTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void questionOffersThreeAnswers();
    void resumesAreWatchedOnceTheWindowIsShown();
    void yesArmsTheDelayWithItsCountdown();
    void lastDelayIsOfferedNextTime();
    void cancelledDialogKeepsTheRunningDelay();
    void newDelayReplacesTheOld();
    void noSuspendsAtOnceUnlessTheAlarmIsNear_data();
    void noSuspendsAtOnceUnlessTheAlarmIsNear();
    void cancelTurnsTheModeOff();
    void delayThatCannotEndInStandbyIsRefusedAtOnce_data();
    void delayThatCannotEndInStandbyIsRefusedAtOnce();
    void delaysEndSuspendsAndEndsInOff();
    void noWakeUpMeansNoSuspend_data();
    void noWakeUpMeansNoSuspend();
    void standbyThatCannotHappenSaysWhy_data();
    void standbyThatCannotHappenSaysWhy();
    void secondStandbyWhileWaitingForTheResumeIsRefused();
    void resumeKeepsTheMachineAwake();
    void resumeWithTheButtonNeverPressedTakesALockThatStays();
    void resumeOnTheBusOpensTheAlarmSoundAgain();
    void wakeUpOfItsOwnLocksTheLidUntilTheAlarmEnds_data();
    void wakeUpOfItsOwnLocksTheLidUntilTheAlarmEnds();
    void silentSystemBusLeavesTheWindowRunning();
    void alarmWhileAskingWinsOverTheStandby_data();
    void alarmWhileAskingWinsOverTheStandby();
};

void PowerSaveTest::questionOffersThreeAnswers()
{
    MainWindowFixture f;
    f.open();
    f.tick();
    f.boxAnswer = IDCANCEL;
    f.dlg().control<QPushButton>(MainWindowId::PowerSave)->click();
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes.at(0).text, kQuestion);
    QCOMPARE(f.boxes.at(0).buttons, MessageBoxRequest::YesNoCancel);
    QCOMPARE(f.boxes.at(0).parent, &f.dlg());
    // Cancel asks nothing of the back end.
    QVERIFY(f.fakePower.calls.isEmpty());
}

void PowerSaveTest::resumesAreWatchedOnceTheWindowIsShown()
{
    MainWindowFixture f;
    f.open();
    // Not while the window is made and shown: once its loop runs.
    QVERIFY(f.fakePower.calls.isEmpty());
    QTRY_COMPARE(f.fakePower.calls, QStringList{QStringLiteral("watchResume")});
    // Shown again, as a second start brings it forward: still one watch.
    f.dlg().hide();
    f.dlg().show();
    QCoreApplication::processEvents();
    QCOMPARE(f.fakePower.calls, QStringList{QStringLiteral("watchResume")});
}

void PowerSaveTest::yesArmsTheDelayWithItsCountdown()
{
    MainWindowFixture f;
    setMonday(f, 10, 30);
    f.open();
    f.tickAt(2026, 12, 14, 10, 30, 5);
    QCOMPARE(countdown(f), QStringLiteral("OFF"));
    QTRY_VERIFY(f.fakePower.calls.contains(QStringLiteral("watchResume")));
    f.fakePower.calls.clear();

    const DelayDialogSeen seen = chooseDelay(f, QStringLiteral("0"), QStringLiteral("30"));
    QVERIFY(seen.opened);
    // Without a settings file the dialog starts at 0 hours and 10 minutes.
    QCOMPARE(seen.hours, QStringLiteral("0"));
    QCOMPARE(seen.minutes, QStringLiteral("10"));
    QVERIFY(f.dlg().engine().suspendPending());
    QVERIFY(f.dlg().engine().timers().isActive(IDT_SUSPEND));
    QCOMPARE(f.dlg().engine().timers().interval(IDT_SUSPEND), 30 * kMinute);
    QCOMPARE(f.dlg().engine().suspendHour(), 11);
    QCOMPARE(f.dlg().engine().suspendMinute(), 0);
    const QByteArray ini = f.readIni();
    QVERIFY2(ini.contains("[TIME]") && ini.contains("SUS_HOUR=0") && ini.contains("SUS_MIN=30"), ini.constData());
    // Whether the standby can happen is asked at once; nothing is left armed by it.
    QCOMPARE(f.fakePower.calls, (QStringList{"canSuspend", "checkWakeUp"}));
    QVERIFY(!f.fakePower.armed);
    QCOMPARE(f.boxes.size(), 1); // the question only

    f.tickAt(2026, 12, 14, 10, 30, 59);
    QCOMPARE(countdown(f), QStringLiteral("30分後"));
    f.tickAt(2026, 12, 14, 10, 59, 59);
    QCOMPARE(countdown(f), QStringLiteral("1分後"));
    f.tickAt(2026, 12, 14, 11, 0, 30);
    QCOMPARE(countdown(f), QStringLiteral("0分後"));
    // No suspend before the delay's own timer ends.
    QVERIFY(!f.fakePower.calls.contains(QStringLiteral("suspend")));
}

void PowerSaveTest::lastDelayIsOfferedNextTime()
{
    MainWindowFixture f;
    f.writeIni("[TIME]\nSUS_HOUR=99\nSUS_MIN=7\n");
    f.open();
    // Shown as stored, out of range or not; a valid answer replaces it.
    const DelayDialogSeen seen = chooseDelay(f, QStringLiteral("1"), QStringLiteral("15"));
    QCOMPARE(seen.hours, QStringLiteral("99"));
    QCOMPARE(seen.minutes, QStringLiteral("7"));
    const DelayDialogSeen again = chooseDelay(f, QStringLiteral("1"), QStringLiteral("15"), false);
    QCOMPARE(again.hours, QStringLiteral("1"));
    QCOMPARE(again.minutes, QStringLiteral("15"));
}

void PowerSaveTest::cancelledDialogKeepsTheRunningDelay()
{
    MainWindowFixture f;
    setMonday(f, 10, 30);
    f.open();
    chooseDelay(f, QStringLiteral("0"), QStringLiteral("30"));
    const QByteArray ini = f.readIni();
    setMonday(f, 10, 40);
    chooseDelay(f, QStringLiteral("2"), QStringLiteral("0"), false);
    QVERIFY(f.dlg().engine().suspendPending());
    QVERIFY(f.dlg().engine().timers().isActive(IDT_SUSPEND));
    QCOMPARE(f.dlg().engine().timers().interval(IDT_SUSPEND), 30 * kMinute);
    QCOMPARE(f.dlg().engine().suspendHour(), 11);
    QCOMPARE(f.dlg().engine().suspendMinute(), 0);
    QCOMPARE(f.readIni(), ini);
    f.tickAt(2026, 12, 14, 10, 40, 1);
    QCOMPARE(countdown(f), QStringLiteral("20分後"));
}

void PowerSaveTest::newDelayReplacesTheOld()
{
    MainWindowFixture f;
    setMonday(f, 23, 45);
    f.open();
    chooseDelay(f, QStringLiteral("3"), QStringLiteral("0"));
    setMonday(f, 23, 50);
    chooseDelay(f, QStringLiteral("0"), QStringLiteral("20"));
    QCOMPARE(f.dlg().engine().timers().interval(IDT_SUSPEND), 20 * kMinute);
    QCOMPARE(f.dlg().engine().suspendHour(), 0);
    QCOMPARE(f.dlg().engine().suspendMinute(), 10);
    f.tickAt(2026, 12, 15, 0, 1, 0);
    QCOMPARE(countdown(f), QStringLiteral("9分後"));
    // One timer, the new one: it fires once, after 20 minutes.
    QVERIFY(f.dlg().engine().timers().isActive(IDT_SUSPEND));
    QVERIFY(!f.fakePower.calls.contains(QStringLiteral("suspend")));
}

void PowerSaveTest::noSuspendsAtOnceUnlessTheAlarmIsNear_data()
{
    // clang-format off
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QStringList>("steps");
    // The alarm is at 07:30, the wake-up lead 5 minutes.
    QTest::newRow("at 07:20: wake-up at 07:25")   << QTime(7, 20)  << suspendSteps(5);
    QTest::newRow("at 07:25: wake-up due at once") << QTime(7, 25) << suspendSteps(0);
    QTest::newRow("at 06:00: wake-up at 07:25")   << QTime(6, 0)   << suspendSteps(85);
    QTest::newRow("at 07:26: too near")           << QTime(7, 26)  << QStringList{"canSuspend"};
    QTest::newRow("at 07:30: the alarm minute")   << QTime(7, 30)  << QStringList{"canSuspend"};
    // clang-format on
}

void PowerSaveTest::noSuspendsAtOnceUnlessTheAlarmIsNear()
{
    QFETCH(QTime, now);
    QFETCH(QStringList, steps);
    MainWindowFixture f;
    f.open();
    chooseDelay(f, QStringLiteral("1"), QStringLiteral("0")); // a running delay that No ends
    setMonday(f, now.hour(), now.minute());
    f.fakePower.calls.clear();
    f.boxAnswer = IDNO;
    f.dlg().OnPowerSave();
    QCOMPARE(f.fakePower.calls, steps);
    QCOMPARE(f.fakePower.armedWhileSuspended, steps.contains(QStringLiteral("suspend")));
    // A standby that happened, or an alarm too near, goes without a word.
    QCOMPARE(f.boxes.size(), 2); // the two questions
    QVERIFY(!f.dlg().engine().suspendPending());
    QVERIFY(!f.dlg().engine().timers().isActive(IDT_SUSPEND));
    f.tick();
    QCOMPARE(countdown(f), QStringLiteral("OFF"));
}

void PowerSaveTest::cancelTurnsTheModeOff()
{
    MainWindowFixture f;
    f.open();
    chooseDelay(f, QStringLiteral("0"), QStringLiteral("45"));
    f.tick();
    QCOMPARE(countdown(f), QStringLiteral("45分後"));
    f.fakePower.calls.clear();
    f.boxAnswer = IDCANCEL;
    f.dlg().OnPowerSave();
    QVERIFY(!f.dlg().engine().suspendPending());
    QVERIFY(!f.dlg().engine().timers().isActive(IDT_SUSPEND));
    f.tick();
    QCOMPARE(countdown(f), QStringLiteral("OFF"));
    QVERIFY(!f.fakePower.calls.contains(QStringLiteral("canSuspend")));
}

void PowerSaveTest::delayThatCannotEndInStandbyIsRefusedAtOnce_data()
{
    QTest::addColumn<int>("canSuspend");
    QTest::addColumn<WakeUpError>("armFailure");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("told");
    const QString wakeUp = QStringLiteral("アラームの前にコンピューターを起動するタイマーを設定できませんでした");
    QTest::newRow("no system bus") << 0 << WakeUpError::None << QStringList{"canSuspend"}
                                   << kNoStandby + QStringLiteral("システムバスに接続できませんでした。");
    QTest::newRow("login manager says no") << -3 << WakeUpError::None << QStringList{"canSuspend"}
                                           << kNoStandby
            + QStringLiteral("ログインマネージャーがスタンバイを許可しませんでした"
                             "（このユーザーに権限がないか、このコンピューターがスタンバイに対応していません）。");
    QTest::newRow("no right to wake the machine")
        << 1 << WakeUpError::NoPermission << QStringList{"canSuspend", "checkWakeUp"} << wakeUp;
    QTest::newRow("no timer that wakes the machine")
        << 1 << WakeUpError::NoAlarmTimer << QStringList{"canSuspend", "checkWakeUp"} << wakeUp;
}

void PowerSaveTest::delayThatCannotEndInStandbyIsRefusedAtOnce()
{
    QFETCH(int, canSuspend);
    QFETCH(WakeUpError, armFailure);
    QFETCH(QStringList, steps);
    QFETCH(QString, told);
    MainWindowFixture f;
    setMonday(f, 5, 30);
    f.open();
    QTRY_VERIFY(f.fakePower.calls.contains(QStringLiteral("watchResume")));
    chooseDelay(f, QStringLiteral("1"), QStringLiteral("0")); // a delay running before
    f.fakePower.calls.clear();
    f.fakePower.canSuspendAnswer = canSuspend;
    f.fakePower.armFailure = armFailure;
    const qsizetype boxesBefore = f.boxes.size();
    chooseDelay(f, QStringLiteral("0"), QStringLiteral("30"));
    QCOMPARE(f.fakePower.calls, steps);
    QVERIFY(!f.fakePower.armed);
    // Said at once, by the same message the end of the delay would show; no countdown.
    QCOMPARE(f.boxes.size(), boxesBefore + 2); // the question, then why not
    QVERIFY2(f.boxes.constLast().text.startsWith(told), qPrintable(f.boxes.constLast().text));
    QCOMPARE(f.boxes.constLast().buttons, MessageBoxRequest::Ok);
    QVERIFY(!f.dlg().engine().suspendPending());
    QVERIFY(!f.dlg().engine().timers().isActive(IDT_SUSPEND));
    f.tick();
    QCOMPARE(countdown(f), QStringLiteral("OFF"));
}

void PowerSaveTest::delaysEndSuspendsAndEndsInOff()
{
    MainWindowFixture f;
    setMonday(f, 5, 0);
    f.open();
    chooseDelay(f, QStringLiteral("0"), QStringLiteral("30"));
    f.fakePower.calls.clear();
    // The delay's timer fires 30 minutes later: 05:30, two hours before the alarm.
    setMonday(f, 5, 30);
    f.dlg().engine().OnTimer(IDT_SUSPEND);
    QCOMPARE(f.fakePower.calls, suspendSteps(115));
    QVERIFY(f.fakePower.armedWhileSuspended);
    QVERIFY(!f.dlg().engine().suspendPending());
    QVERIFY(!f.dlg().engine().timers().isActive(IDT_SUSPEND));
    f.tick();
    QCOMPARE(countdown(f), QStringLiteral("OFF"));
    // A late tick of a timer already ended does nothing.
    f.fakePower.calls.clear();
    f.dlg().engine().OnTimer(IDT_SUSPEND);
    QVERIFY(f.fakePower.calls.isEmpty());
}

void PowerSaveTest::noWakeUpMeansNoSuspend_data()
{
    QTest::addColumn<WakeUpError>("failure");
    QTest::addColumn<QString>("advice");
    // The back end's own advice, after the reason.
    QTest::newRow("without the right") << WakeUpError::NoPermission
                                       << QStringLiteral("スタンバイしません。\n\n（起動する権限の与え方）");
    QTest::newRow("without an alarm timer")
        << WakeUpError::NoAlarmTimer << QStringLiteral("スタンバイから起動できるタイマーがありません");
}

void PowerSaveTest::noWakeUpMeansNoSuspend()
{
    QFETCH(WakeUpError, failure);
    QFETCH(QString, advice);
    MainWindowFixture f;
    f.open();
    f.fakePower.armFailure = failure;
    f.boxAnswer = IDNO;
    f.dlg().OnPowerSave();
    QCOMPARE(f.fakePower.suspends, 0);
    QCOMPARE(f.boxes.size(), 2); // the question, then why nothing happened
    const QString text = f.boxes.at(1).text;
    QVERIFY2(text.contains(QStringLiteral("アラームの前にコンピューターを起動するタイマーを設定できませんでした")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("スタンバイしません")), qPrintable(text));
    QVERIFY2(text.contains(advice), qPrintable(text));
    QCOMPARE(f.boxes.at(1).buttons, MessageBoxRequest::Ok);
}

void PowerSaveTest::standbyThatCannotHappenSaysWhy_data()
{
    QTest::addColumn<bool>("afterDelay");
    QTest::addColumn<int>("canSuspend");
    QTest::addColumn<SuspendError>("suspendFailure");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("reason");
    const QStringList askOnly{QStringLiteral("canSuspend")};
    // At 06:00 the 07:30 alarm is far enough: only the right or the suspend itself fails.
    for (const bool afterDelay : {false, true}) {
        const char* path = afterDelay ? "delay ended" : "standby now";
        QTest::addRow("%s, no system bus", path) << afterDelay << 0 << SuspendError::None << askOnly
                                                 << QStringLiteral("システムバスに接続できませんでした。");
        QTest::addRow("%s, no answer", path) << afterDelay << -2 << SuspendError::None << askOnly
                                             << QStringLiteral("ログインマネージャーが応答しませんでした。");
        QTest::addRow("%s, login manager says no", path)
            << afterDelay << -3 << SuspendError::None << askOnly
            << QStringLiteral("ログインマネージャーがスタンバイを許可しませんでした"
                              "（このユーザーに権限がないか、このコンピューターがスタンバイに対応していません）。");
        QTest::addRow("%s, question failed", path)
            << afterDelay << -4 << SuspendError::None << askOnly
            << QStringLiteral("スタンバイが許可されているかどうかを、ログインマネージャーに確かめられませんでした。");
        QTest::addRow("%s, suspend refused", path)
            << afterDelay << 1 << SuspendError::Refused << suspendSteps(85)
            << QStringLiteral("ログインマネージャーがスタンバイの要求を受け付けませんでした（Access denied）。");
        QTest::addRow("%s, no resume within the bound", path)
            << afterDelay << 1 << SuspendError::NoResume << suspendSteps(85)
            << QStringLiteral("スタンバイを要求しましたが、決められた時間内にスタンバイから復帰したという知らせがありま"
                              "せんでした。");
    }
}

void PowerSaveTest::standbyThatCannotHappenSaysWhy()
{
    QFETCH(bool, afterDelay);
    QFETCH(int, canSuspend);
    QFETCH(SuspendError, suspendFailure);
    QFETCH(QStringList, steps);
    QFETCH(QString, reason);
    MainWindowFixture f;
    setMonday(f, 5, 30);
    f.open();
    chooseDelay(f, QStringLiteral("0"), QStringLiteral("30"));
    setMonday(f, 6, 0);
    f.fakePower.calls.clear();
    f.fakePower.canSuspendAnswer = canSuspend;
    f.fakePower.suspendFailure = suspendFailure;
    const qsizetype boxesBefore = f.boxes.size();
    if (afterDelay) {
        f.dlg().engine().OnTimer(IDT_SUSPEND);
    } else {
        f.boxAnswer = IDNO;
        f.dlg().OnPowerSave();
    }
    QCOMPARE(f.fakePower.calls, steps);
    QVERIFY(!f.fakePower.armed); // no wake-up is left behind
    QCOMPARE(f.boxes.size(), boxesBefore + (afterDelay ? 1 : 2));
    const MessageBoxRequest& told = f.boxes.constLast();
    QCOMPARE(told.text, kNoStandby + reason);
    QCOMPARE(told.caption, QStringLiteral("Korvalen"));
    QCOMPARE(told.buttons, MessageBoxRequest::Ok);
    QCOMPARE(told.parent, &f.dlg());
    // Then the mode ends.
    QVERIFY(!f.dlg().engine().suspendPending());
    QVERIFY(!f.dlg().engine().timers().isActive(IDT_SUSPEND));
    f.tick();
    QCOMPARE(countdown(f), QStringLiteral("OFF"));
}

void PowerSaveTest::secondStandbyWhileWaitingForTheResumeIsRefused()
{
    MainWindowFixture f;
    setMonday(f, 6, 0);
    f.open();
    f.boxAnswer = IDNO;
    f.fakePower.whileSuspended = [&f] { f.dlg().OnPowerSave(); };
    f.dlg().OnPowerSave();
    // The second No asks for the right again but neither touches the wake-up nor suspends.
    QCOMPARE(f.fakePower.calls, (QStringList{"canSuspend", "arm 85", "suspend", "canSuspend", "disarm"}));
    QCOMPARE(f.fakePower.suspends, 1);
}

void PowerSaveTest::resumeKeepsTheMachineAwake()
{
    MainWindowFixture f;
    f.open();
    // Any resume, also one the program did not cause.
    f.fakePower.announceResume();
    QCOMPARE(f.fakePower.calls, QStringList{QStringLiteral("stayAwake")});
    f.dlg().engine().OnPowerBroadcast(PBT_APMRESUMESUSPEND);
    f.dlg().engine().OnPowerBroadcast(4); // a suspend coming: nothing to do
    QCOMPARE(f.fakePower.calls.size(), 2);
}

void PowerSaveTest::resumeWithTheButtonNeverPressedTakesALockThatStays()
{
    LogindFixture bus;
    KORVALEN_REQUIRE_OWN_SYSTEM_BUS(bus);
    QVERIFY2(bus.startLogind(), qPrintable(bus.error()));
    LogindPowerBackend power;
    MainWindowFixture f;
    f.power = &power;
    f.open();
    // A resume the user started elsewhere: the lid, the desktop's own menu.
    QTRY_VERIFY_WITH_TIMEOUT(power.watchesResume(), kBusWaitMs);
    // Answered on the back end's own connection, so the bus has taken its watch by then.
    QCOMPARE(power.canSuspend(), 1);
    QVERIFY(bus.inhibitors().isEmpty());
    QVERIFY(bus.emitPrepareForSleep(true));
    QVERIFY(bus.emitPrepareForSleep(false));
    QTRY_VERIFY_WITH_TIMEOUT(power.holdsSleepLock(), kBusWaitMs);
    QTest::qWait(500);
    const QList<Inhibitor> held = bus.inhibitors();
    QCOMPARE(held.size(), 1);
    QCOMPARE(held.at(0).what, QStringLiteral("sleep:idle"));
    QCOMPARE(held.at(0).mode, QStringLiteral("block"));
    QVERIFY(bus.calls(QStringLiteral("Suspend")).isEmpty());
    QVERIFY(f.boxes.isEmpty()); // the power-saving button was never pressed
}

void PowerSaveTest::resumeOnTheBusOpensTheAlarmSoundAgain()
{
    // A sleep in the seconds before the alarm: the sound opened before it is let go when the
    // login manager announces the resume, opened again, and that one rings.
    LogindFixture bus;
    KORVALEN_REQUIRE_OWN_SYSTEM_BUS(bus);
    QVERIFY2(bus.startLogind(), qPrintable(bus.error()));
    LogindPowerBackend power;
    MainWindowFixture f;
    const QString song = f.touch(QStringLiteral("song.mp3"));
    f.writeIni("[MUSIC]\nMUSIC1_CHK=1\nMUSIC1=" + song.toUtf8() + "\n");
    f.power = &power;
    f.open();
    QTRY_VERIFY_WITH_TIMEOUT(power.watchesResume(), kBusWaitMs);
    QCOMPARE(power.canSuspend(), 1);
    f.tickAt(2026, 12, 14, 7, 29, 56);
    QCOMPARE(f.players.created.size(), 1);
    QPointer<FakeSoundPlayer> beforeSleep = f.players.created.front();
    QCOMPARE(beforeSleep->path, song);

    QVERIFY(bus.emitPrepareForSleep(true));
    QVERIFY(bus.emitPrepareForSleep(false));
    QTRY_VERIFY_WITH_TIMEOUT(!beforeSleep, kBusWaitMs);
    f.tickAt(2026, 12, 14, 7, 29, 58);
    QCOMPARE(f.players.liveCount(), 1);
    QPointer<FakeSoundPlayer> afterResume = f.players.created.back();
    QCOMPARE(afterResume->opens, 1);
    QVERIFY(!afterResume->playing);
    f.tickAt(2026, 12, 14, 7, 30, 0);
    QVERIFY(afterResume);
    QVERIFY(afterResume->playing);
    QCOMPARE(afterResume->opens, 1);
}

void PowerSaveTest::wakeUpOfItsOwnLocksTheLidUntilTheAlarmEnds_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("end");
    QTest::newRow("STOP") << QByteArray() << QStringLiteral("stop");
    QTest::newRow("the last snooze") << QByteArray("[SNOOZE]\nSNZ_CHK=1\nSNZ_CNT=0\n") << QStringLiteral("snooze");
    QTest::newRow("a launch") << QByteArray("[NEWS]\nNEWS FLG=1\n") << QStringLiteral("launch");
}

void PowerSaveTest::wakeUpOfItsOwnLocksTheLidUntilTheAlarmEnds()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, end);
    LogindFixture bus;
    KORVALEN_REQUIRE_OWN_SYSTEM_BUS(bus);
    QVERIFY2(bus.startLogind(), qPrintable(bus.error()));
    LogindPowerBackend power;
    MainWindowFixture f;
    f.writeIni(ini);
    f.power = &power;
    f.open();
    QTRY_VERIFY_WITH_TIMEOUT(power.watchesResume(), kBusWaitMs);
    QCOMPARE(power.canSuspend(), 1);
    const auto lidLocked = [&bus] {
        for (const Inhibitor& held : bus.inhibitors()) {
            if (held.what == QLatin1String("handle-lid-switch") && held.mode == QLatin1String("block"))
                return true;
        }
        return false;
    };
    // Standby at 07:25: the wake-up is due at once, and the machine is woken by it.
    setMonday(f, 7, 25);
    f.boxAnswer = IDNO;
    QTimer::singleShot(200, &f.dlg(), [&bus] {
        QVERIFY(bus.emitPrepareForSleep(true));
        QVERIFY(bus.emitPrepareForSleep(false));
    });
    f.dlg().OnPowerSave();
    QCOMPARE(bus.calls(QStringLiteral("Suspend")).size(), 1);
    QCOMPARE(f.boxes.size(), 1); // the standby happened: nothing to say
    QTRY_VERIFY_WITH_TIMEOUT(lidLocked(), kBusWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(power.holdsSleepLock(), kBusWaitMs);

    f.tickAt(2026, 12, 14, 7, 30, 0);
    if (end == QLatin1String("launch")) {
        QCOMPARE(f.shell.calls.size(), 1);
    } else {
        QVERIFY(f.dlg().engine().ringing());
        if (end == QLatin1String("snooze")) {
            f.dlg().OnSnooze();
            f.dlg().engine().OnTimer(IDT_SNOOZE);
            QTest::qWait(300);
            QVERIFY(lidLocked()); // the alarm goes on after a snooze
            f.dlg().OnSnooze();   // the limit: the alarm ends
        } else {
            f.dlg().OnStop();
        }
        QVERIFY(!f.dlg().engine().ringing());
    }
    QTRY_VERIFY_WITH_TIMEOUT(!lidLocked(), kBusWaitMs);
    QVERIFY(!power.holdsLidLock());
    // Staying awake goes on.
    const QList<Inhibitor> held = bus.inhibitors();
    QCOMPARE(held.size(), 1);
    QCOMPARE(held.at(0).what, QStringLiteral("sleep:idle"));
}

void PowerSaveTest::silentSystemBusLeavesTheWindowRunning()
{
    // A bus daemon that takes the connection and never answers: the window goes on, and
    // power saving says that there is no bus.
    SilentSocket silent;
    QVERIFY(!silent.path().isEmpty());
    ScopedEnv hung("DBUS_SYSTEM_BUS_ADDRESS", silent.busAddress());
    const std::chrono::milliseconds bound(500);
    LogindPowerBackend power(bound, bound);
    MainWindowFixture f;
    f.power = &power;
    setMonday(f, 6, 0);
    f.open();
    QTest::qWait(300); // past the first paint, which starts watching for resumes
    QElapsedTimer elapsed;
    elapsed.start();
    f.boxAnswer = IDNO;
    f.dlg().OnPowerSave();
    QVERIFY2(elapsed.elapsed() < bound.count() * 6, qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(f.boxes.size(), 2);
    QCOMPARE(f.boxes.at(1).text, kNoStandby + QStringLiteral("システムバスに接続できませんでした。"));
    QVERIFY(!power.watchesResume());
    elapsed.restart();
    f.closeWindow();
    QVERIFY2(elapsed.elapsed() < bound.count() * 2, qPrintable(QString::number(elapsed.elapsed())));
}

void PowerSaveTest::alarmWhileAskingWinsOverTheStandby_data()
{
    QTest::addColumn<bool>("delay");
    QTest::addColumn<int>("canSuspend");
    QTest::newRow("No, standby permitted") << false << 1;
    QTest::newRow("No, standby refused") << false << -3;
    QTest::newRow("the delay's OK, standby permitted") << true << 1;
    QTest::newRow("the delay's OK, standby refused") << true << -3;
}

void PowerSaveTest::alarmWhileAskingWinsOverTheStandby()
{
    // The login manager takes its time to answer, and the window's clock goes on meanwhile:
    // the alarm that starts then rings, nothing is suspended or armed, and no message about
    // the standby covers the ringing window.
    QFETCH(bool, delay);
    QFETCH(int, canSuspend);
    MainWindowFixture f;
    f.clock.set(2026, 12, 14, 7, 29, 59);
    f.open();
    QTRY_VERIFY(f.fakePower.calls.contains(QStringLiteral("watchResume")));
    f.fakePower.calls.clear();
    f.fakePower.canSuspendAnswer = canSuspend;
    f.fakePower.whileAsked = [&f] { f.tickAt(2026, 12, 14, 7, 30, 0); };
    const qsizetype boxesBefore = f.boxes.size();
    if (delay) {
        QVERIFY(chooseDelay(f, QStringLiteral("0"), QStringLiteral("30")).opened);
    } else {
        f.boxAnswer = IDNO;
        f.dlg().OnPowerSave();
    }
    QVERIFY(f.dlg().engine().ringing());
    QCOMPARE(f.fakePower.calls, QStringList{QStringLiteral("canSuspend")});
    QVERIFY(!f.fakePower.armed);
    QCOMPARE(f.fakePower.suspends, 0);
    QCOMPARE(f.boxes.size(), boxesBefore + 1); // the question only
    QVERIFY(!f.dlg().engine().suspendPending());
    QVERIFY(!f.dlg().engine().timers().isActive(IDT_SUSPEND));
    QVERIFY(f.dlg().control<QPushButton>(MainWindowId::Stop)->isVisible());
}

QTEST_MAIN(PowerSaveTest)
#include "tst_powersave.moc"
