// SPDX-License-Identifier: MIT
// The ringing session: when it rings, the volume steps, SNOOZE and STOP, the song rotation as
// the engine drives it, the alarm that never rings twice, the clock's own tick and the
// unexpected timer.
#include "config/AlarmConfig.h"
#include "platform/PowerBackend.h"
#include "support/EngineFixture.h"
#include "support/StuckVolumeBackend.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTime>

#include <algorithm>

namespace {

// Monday 2026-12-14; the default alarm of every weekday is 07:30.
void tickMonday(EngineFixture& f, int hour, int minute, int second)
{
    f.tickAt(2026, 12, 14, hour, minute, second);
}

// Starts the engine and lets the alarm start at Monday 07:30:00.
AlarmEngine& ringing(EngineFixture& f, const QByteArray& ini = {})
{
    f.writeIni(ini);
    AlarmEngine& engine = f.open();
    tickMonday(f, 7, 30, 0);
    return engine;
}

QByteArray oneSongIni(const QString& path)
{
    return "[MUSIC]\nMUSIC1_CHK=1\nMUSIC1=" + path.toUtf8() + "\n";
}

// The ticks of the minute before Monday's 07:30 alarm, from the given second to 07:29:59.
void ticksBeforeAlarm(EngineFixture& f, int fromSecond)
{
    for (int second = fromSecond; second < 60; ++second)
        tickMonday(f, 7, 29, second);
}

// An engine whose volume calls run on a worker thread, over a mixer that can hang.
// The worker outlives the engine; the mixer is let go before the engine ends.
struct StuckMixerEngine {
    FakeVolumeBackend fake;
    StuckVolumeBackend mixer{fake};
    ThreadVolumeRunner worker;
    EngineFixture f;

    StuckMixerEngine() { fake.setPercent(20); }
    ~StuckMixerEngine() { mixer.release(); }
    AlarmEngine& open(const QByteArray& ini)
    {
        f.writeIni(ini);
        return f.openWith(mixer, worker);
    }
};

} // namespace

class RingingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsOnTheAlarmMinute();
    void heldUpTickStillRings();
    void passedRecordMovesOnWithoutRinging();
    void launchModeDoesNotRing();
    void alarmRingsOnceWhenTheClockGoesBack_data();
    void alarmRingsOnceWhenTheClockGoesBack();
    void volumeSteps_data();
    void volumeSteps();
    void stopRestoresVolumeReadAtFirstTick();
    void stopBeforeFirstTickLeavesVolume();
    void mutedOutputIsUnmutedWhileTheAlarmLasts_data();
    void mutedOutputIsUnmutedWhileTheAlarmLasts();
    void restoreGoesToTheOutputOfTheAlarmsStart();
    void alarmSoundsPlayAsTheAlarmsStreams();
    void stuckMixerHoldsUpNeitherClockNorStop();
    void shutdownRestoresVolumeWithinBound_data();
    void shutdownRestoresVolumeWithinBound();
    void snoozeLimits_data();
    void snoozeLimits();
    void snoozeDuringPauseRestartsInterval();
    void snoozeTellsWhenTheAlarmSoundsAgain_data();
    void snoozeTellsWhenTheAlarmSoundsAgain();
    void snoozeResumesWithFirstSong();
    void songsRotateWhileSounding();
    void soundsThatCannotPlayFallBackToTheBuiltInBell();
    void firstSoundIsPrerolledAndStartedAtTheAlarm_data();
    void firstSoundIsPrerolledAndStartedAtTheAlarm();
    void changeBeforeTheAlarmRingsNoStalePreroll_data();
    void changeBeforeTheAlarmRingsNoStalePreroll();
    void resumeRedoesThePreroll_data();
    void resumeRedoesThePreroll();
    void failedPrerollStillRingsTheSong();
    void snoozeEndIsPrerolled();
    void stopLeavesNoSoundEvenWhenStopNotifiesAtOnce();
    void staleNotificationIsConsumed();
    void clockTicksOnItsOwnEverySecond();
    void unexpectedTimerIsReported();
};

void RingingTest::startsOnTheAlarmMinute()
{
    EngineFixture f;
    f.writeIni("[SNOOZE]\nSNZ_CHK=1\n");
    AlarmEngine& dlg = f.open();
    QSignalSpy started(&dlg, &AlarmEngine::ringingStarted);
    tickMonday(f, 7, 29, 59);
    QVERIFY(!dlg.ringing());
    QCOMPARE(started.size(), 0);
    tickMonday(f, 7, 30, 0);
    QVERIFY(dlg.ringing());
    QCOMPARE(started.size(), 1);
    QCOMPARE(started[0][0].toBool(), true); // SNOOZE is offered
    QCOMPARE(f.players.playingPaths().size(), 1);
    QCOMPARE(dlg.ringTick(), 0);
    f.tick();
    QCOMPARE(dlg.ringTick(), 1);
    QCOMPARE(f.volume.percent(), 100);
    // The next alarm still names the ringing one.
    QCOMPARE(f.alarmText(), QStringLiteral("AM 07:30(月)"));
}

void RingingTest::heldUpTickStillRings()
{
    EngineFixture f;
    AlarmEngine& dlg = f.open();
    tickMonday(f, 7, 29, 50);
    tickMonday(f, 7, 30, 41); // the thread was held up for most of the minute
    QVERIFY(dlg.ringing());
}

void RingingTest::passedRecordMovesOnWithoutRinging()
{
    EngineFixture f;
    f.writeIni("[TIME]\nTUE_HOUR=6\nTUE_MINUTE=0\n");
    AlarmEngine& dlg = f.open();
    tickMonday(f, 7, 31, 5); // slept through 07:30
    QVERIFY(!dlg.ringing());
    QCOMPARE(f.alarmText(), QStringLiteral("AM 06:00(火)"));
    f.tickAt(2026, 12, 15, 6, 0, 1);
    QVERIFY(dlg.ringing());
}

void RingingTest::launchModeDoesNotRing()
{
    EngineFixture f;
    f.writeIni("[NEWS]\nNEWS FLG=1\n");
    AlarmEngine& dlg = f.open();
    QSignalSpy started(&dlg, &AlarmEngine::ringingStarted);
    tickMonday(f, 7, 30, 0);
    QVERIFY(!dlg.ringing());
    QVERIFY(f.players.created.isEmpty());
    QCOMPARE(started.size(), 0);
    QCOMPARE(f.alarmText(), QStringLiteral("AM 07:30(火)"));
    tickMonday(f, 7, 30, 1);
    QVERIFY(!dlg.ringing());
}

void RingingTest::alarmRingsOnceWhenTheClockGoesBack_data()
{
    // clang-format off
    // The alarm rings at the first time; the wall clock then reads the second time when the
    // alarm is stopped (or launched its target), and the clock runs on through the alarm minute.
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QTime>("rings");
    QTest::addColumn<QTime>("stoppedAt");
    QTest::addColumn<QString>("next");
    QTest::newRow("time-server correction while ringing")
        << QByteArray() << QTime(7, 30, 0) << QTime(7, 29, 50) << "AM 07:30(火)";
    QTest::newRow("clocks go back an hour after the alarm")
        << QByteArray("[TIME]\nMON_HOUR=2\n") << QTime(2, 30, 0) << QTime(2, 10, 0) << "AM 07:30(火)";
    QTest::newRow("launch mode, clock set back")
        << QByteArray("[NEWS]\nNEWS FLG=1\n") << QTime(7, 30, 0) << QTime(7, 29, 58) << "AM 07:30(火)";
    // clang-format on
}

void RingingTest::alarmRingsOnceWhenTheClockGoesBack()
{
    QFETCH(QByteArray, ini);
    QFETCH(QTime, rings);
    QFETCH(QTime, stoppedAt);
    QFETCH(QString, next);
    EngineFixture f;
    f.writeIni(ini);
    f.clock.set(2026, 12, 14, 0, 0, 0);
    AlarmEngine& dlg = f.open();
    tickMonday(f, rings.hour(), rings.minute(), rings.second());
    const bool launchMode = ini.contains("NEWS FLG=1");
    QCOMPARE(bool(dlg.ringing()), !launchMode);
    tickMonday(f, stoppedAt.hour(), stoppedAt.minute(), stoppedAt.second());
    if (!launchMode)
        dlg.StopAlarm();
    QVERIFY(!dlg.ringing());
    QCOMPARE(f.alarmText(), next);
    const int launches = f.players.created.size();
    for (QTime t = stoppedAt; t <= rings.addSecs(90); t = t.addSecs(1)) {
        tickMonday(f, t.hour(), t.minute(), t.second());
        QVERIFY2(!dlg.ringing(), qPrintable(t.toString()));
    }
    QCOMPARE(f.players.created.size(), launches);
    QCOMPARE(f.alarmText(), next);
}

void RingingTest::volumeSteps_data()
{
    // clang-format off
    QTest::addColumn<int>("ramp");
    QTest::addColumn<int>("maxVolume");
    QTest::addColumn<int>("at1");
    QTest::addColumn<int>("at14");
    QTest::addColumn<int>("at15");
    QTest::addColumn<int>("at30");
    QTest::newRow("ramp to 100") << 1 << 100 << 50 << 50 << 75 << 100;
    QTest::newRow("ramp to 80") << 1 << 80 << 40 << 40 << 60 << 80;
    QTest::newRow("ramp to 33 truncates") << 1 << 33 << 16 << 16 << 24 << 33;
    QTest::newRow("no ramp") << 0 << 70 << 70 << 70 << 70 << 70;
    // clang-format on
}

void RingingTest::volumeSteps()
{
    QFETCH(int, ramp);
    QFETCH(int, maxVolume);
    QFETCH(int, at1);
    QFETCH(int, at14);
    QFETCH(int, at15);
    QFETCH(int, at30);
    EngineFixture f;
    f.volume.setPercent(20);
    f.writeIni(QStringLiteral("[MUSIC]\nVOLUME_INC=%1\nMAX_VOLUME=%2\n").arg(ramp).arg(maxVolume).toUtf8());
    AlarmEngine& dlg = f.open();
    QSignalSpy read(&dlg.volume(), &AlarmVolume::volumeRead);
    tickMonday(f, 7, 30, 0);
    QCOMPARE(f.volume.percent(), 20); // the alarm's own second plays at the system's volume
    QMap<int, int> seen;
    for (int k = 1; k <= 31; ++k) {
        f.tick();
        seen[k] = f.volume.percent();
    }
    QCOMPARE(seen[1], at1);
    QCOMPARE(seen[14], at14);
    QCOMPARE(seen[15], at15);
    QCOMPARE(seen[30], at30);
    QCOMPARE(seen[31], at30);
    // Read once, on the first ringing tick, before the first step.
    QCOMPARE(read.size(), 1);
    QCOMPARE(read[0][0].toInt(), 20);
}

void RingingTest::stopRestoresVolumeReadAtFirstTick()
{
    EngineFixture f;
    f.volume.setPercent(40);
    AlarmEngine& dlg = ringing(f);
    f.tick();
    f.volume.setPercent(10); // the user turned it down during the alarm
    f.tick();
    QSignalSpy stopped(&dlg, &AlarmEngine::ringingStopped);
    dlg.StopAlarm();
    QVERIFY(!dlg.ringing());
    QCOMPARE(stopped.size(), 1);
    QCOMPARE(f.volume.percent(), 40);
    QVERIFY(f.players.playingPaths().isEmpty());
    QCOMPARE(f.alarmText(), QStringLiteral("AM 07:30(火)"));
}

void RingingTest::stopBeforeFirstTickLeavesVolume()
{
    EngineFixture f;
    f.volume.setPercent(40);
    AlarmEngine& dlg = ringing(f);
    dlg.StopAlarm(); // within the alarm's first second: nothing was read
    QCOMPARE(f.volume.percent(), 40);
    QCOMPARE(f.volume.writes, 0);
}

void RingingTest::mutedOutputIsUnmutedWhileTheAlarmLasts_data()
{
    // clang-format off
    QTest::addColumn<bool>("muted");    // the output before the alarm
    QTest::addColumn<QString>("ending");
    QTest::newRow("STOP") << true << "stop";
    QTest::newRow("STOP within the first second") << true << "stop at once";
    QTest::newRow("the snooze limit") << true << "snooze limit";
    QTest::newRow("the program ends") << true << "shutdown";
    QTest::newRow("not muted, STOP") << false << "stop";
    QTest::newRow("not muted, muted during the alarm, STOP") << false << "mute, stop";
    // clang-format on
}

void RingingTest::mutedOutputIsUnmutedWhileTheAlarmLasts()
{
    QFETCH(bool, muted);
    QFETCH(QString, ending);
    EngineFixture f;
    f.volume.muted = muted;
    f.volume.setPercent(40);
    QList<bool> mutedAtPlay;
    f.players.onPlay = [&f, &mutedAtPlay](FakeSoundPlayer&) { mutedAtPlay << f.volume.muted; };
    AlarmEngine& dlg = ringing(f, "[SNOOZE]\nSNZ_CHK=1\nSNZ_CNT=0\nSNZ_INTVL=0\n");
    QVERIFY(dlg.ringing());
    // Unmuted before the first sound, a second before the volume is read.
    QCOMPARE(mutedAtPlay, QList<bool>{false});
    QVERIFY(!f.volume.muted);
    QCOMPARE(f.volume.percent(), 40);
    if (ending == u"stop at once") {
        dlg.StopAlarm();
    } else {
        f.tick();
        QCOMPARE(f.volume.percent(), 100);
        if (ending == u"snooze limit") {
            dlg.OnSnooze();
            QVERIFY(dlg.snoozing());
            for (int k = 0; k < 20; ++k)
                f.tick();
            QVERIFY(!f.volume.muted); // the pause keeps it lifted, as it keeps the volume raised
            dlg.OnTimer(IDT_SNOOZE);
            QCOMPARE(mutedAtPlay, (QList<bool>{false, false}));
            dlg.OnSnooze(); // the one snooze allowed has been used: this ends the alarm
        } else if (ending == u"shutdown") {
            dlg.StopForShutdown();
        } else {
            if (ending == u"mute, stop")
                f.volume.muted = true;
            dlg.StopAlarm();
        }
        QCOMPARE(f.volume.percent(), 40);
    }
    QVERIFY(!dlg.ringing());
    QCOMPARE(f.volume.muted, muted);
    QCOMPARE(f.volume.misuses, 0);
}

void RingingTest::restoreGoesToTheOutputOfTheAlarmsStart()
{
    EngineFixture f;
    f.volume.muted = true;
    f.volume.setPercent(40);
    f.volume.otherOutputs[9] = FakeVolumeBackend::Output{65535u / 4u, false};
    AlarmEngine& dlg = ringing(f, "[MUSIC]\nVOLUME_INC=1\nMAX_VOLUME=100\n");
    f.tick();
    // The system's default output changes during the alarm: the steps, the restore and the
    // mute still go to the output the alarm started on.
    f.volume.switchOutput(9);
    for (int k = 2; k <= 30; ++k)
        f.tick();
    QCOMPARE(f.volume.percentOf(7), 100);
    dlg.StopAlarm();
    QCOMPARE(f.volume.percentOf(7), 40);
    QVERIFY(f.volume.mutedOf(7));
    QCOMPARE(f.volume.percentOf(9), 25);
    QVERIFY(!f.volume.mutedOf(9));
    // The next alarm finds the output anew.
    f.tickAt(2026, 12, 15, 7, 30, 0);
    QVERIFY(dlg.ringing());
    f.tick();
    QCOMPARE(f.volume.percentOf(9), 50);
    QCOMPARE(f.volume.misuses, 0);
}

void RingingTest::alarmSoundsPlayAsTheAlarmsStreams()
{
    EngineFixture f;
    const QString song = f.touch(QStringLiteral("song.wav"));
    AlarmEngine& dlg = ringing(f, oneSongIni(song));
    QCOMPARE(f.players.playingPaths(), QStringList{song});
    QVERIFY(f.players.playingPlayer()->alarmStream());
    // Once it sounds, its stream is claimed for the alarm (after the output's unmute).
    QTRY_COMPARE(f.volume.claims, 1);
    f.players.playingPlayer()->finish();
    QTRY_COMPARE(f.volume.claims, 2);
    QVERIFY(f.players.playingPlayer()->alarmStream());
    dlg.StopAlarm();
    // A host that is not the alarm's (the settings dialog's test playback) leaves its sounds be.
    PlayerHost testPlayback(f.players);
    testPlayback.play(testPlayback.create(song));
    QVERIFY(!f.players.playingPlayer()->alarmStream());
    QTest::qWait(50);
    QCOMPARE(f.volume.claims, 2);
}

void RingingTest::stuckMixerHoldsUpNeitherClockNorStop()
{
    StuckMixerEngine w;
    AlarmEngine& dlg = w.open("[MUSIC]\nVOLUME_INC=1\nMAX_VOLUME=100\n");
    QSignalSpy read(&dlg.volume(), &AlarmVolume::volumeRead);
    w.mixer.hold();
    tickMonday(w.f, 7, 30, 0);
    QVERIFY(dlg.ringing());
    // The first ringing ticks read and raise the volume while the mixer does not answer.
    QElapsedTimer slowest;
    qint64 longest = 0;
    QSignalSpy clock(&dlg, &AlarmEngine::clockChanged);
    for (int k = 1; k <= 3; ++k) {
        slowest.start();
        w.f.tick();
        longest = std::max(longest, slowest.elapsed());
        QCOMPARE(clock.size(), k);
        QCOMPARE(clock.last()[0].value<LocalTime>().second, k);
    }
    QVERIFY(w.mixer.waitForStuckCall(std::chrono::seconds(10)));
    // STOP before the read has answered: the engine goes idle at once.
    slowest.start();
    dlg.StopAlarm();
    longest = std::max(longest, slowest.elapsed());
    QVERIFY(!dlg.ringing());
    QVERIFY2(longest < 300, qPrintable(QStringLiteral("a tick took %1 ms").arg(longest)));
    QCOMPARE(w.mixer.percent(), 20);

    // Once the mixer answers, the work runs in order: read, the first step, the restore.
    w.mixer.release();
    QVERIFY(w.worker.finish(std::chrono::seconds(10)));
    QCOMPARE(w.mixer.writtenPercents(), (std::vector<int>{50, 20}));
    QCOMPARE(w.mixer.percent(), 20);
    QTRY_COMPARE(read.size(), 1);
    QCOMPARE(read[0][0].toInt(), 20);
}

void RingingTest::shutdownRestoresVolumeWithinBound_data()
{
    // clang-format off
    QTest::addColumn<int>("slowMs");  // every call answers after this long
    QTest::addColumn<int>("stuckMs"); // every call gives up after this long
    QTest::addColumn<int>("after");   // the volume once the program may end
    QTest::newRow("answering mixer") << 0 << 0 << 20;
    // A step takes 0.6 s: the restore must not wait behind the steps still queued.
    QTest::newRow("slow mixer") << 150 << 0 << 20;
    // Calls give up after half a second, as the real back end's calls do.
    QTest::newRow("stuck mixer") << 0 << 500 << 50;
    // clang-format on
}

void RingingTest::shutdownRestoresVolumeWithinBound()
{
    QFETCH(int, slowMs);
    QFETCH(int, stuckMs);
    QFETCH(int, after);
    StuckMixerEngine w;
    AlarmEngine& dlg = w.open("[MUSIC]\nVOLUME_INC=1\nMAX_VOLUME=100\n");
    tickMonday(w.f, 7, 30, 0);
    w.f.tick();
    QVERIFY(w.worker.finish(std::chrono::seconds(10)));
    QCOMPARE(w.mixer.percent(), 50);
    if (slowMs > 0)
        w.mixer.slowDown(std::chrono::milliseconds(slowMs));
    if (stuckMs > 0)
        w.mixer.hold(std::chrono::milliseconds(stuckMs));
    // The steps of ticks 15 and 30 are still under way or queued when the program ends.
    for (int k = 2; k <= 30; ++k)
        w.f.tick();

    QElapsedTimer took;
    took.start();
    dlg.StopForShutdown();
    const qint64 elapsed = took.elapsed();
    QVERIFY(!dlg.ringing());
    QVERIFY(w.f.players.playingPaths().isEmpty());
    // Generous: the step under way and the restore, each bounded, and nothing else.
    QVERIFY2(elapsed < 2500, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    // What the mixer shows when StopForShutdown returns, before anything else can run.
    QCOMPARE(w.mixer.percent(), after);
}

void RingingTest::snoozeLimits_data()
{
    // clang-format off
    QTest::addColumn<int>("limitIndex");
    QTest::addColumn<int>("snoozesAllowed"); // -1: no limit
    QTest::newRow("one") << 0 << 1;
    QTest::newRow("three") << 1 << 3;
    QTest::newRow("twenty") << 5 << 20;
    QTest::newRow("no limit") << 6 << -1;
    // clang-format on
}

void RingingTest::snoozeLimits()
{
    QFETCH(int, limitIndex);
    QFETCH(int, snoozesAllowed);
    EngineFixture f;
    AlarmEngine& dlg =
        ringing(f, QStringLiteral("[SNOOZE]\nSNZ_CNT=%1\nSNZ_INTVL=0\n[STOP]\nMALTI_ANS=1\n").arg(limitIndex).toUtf8());
    const int presses = snoozesAllowed < 0 ? 30 : snoozesAllowed;
    for (int i = 0; i < presses; ++i) {
        dlg.OnSnooze();
        QVERIFY(dlg.snoozing());
        QVERIFY(f.players.playingPaths().isEmpty());
        QCOMPARE(dlg.timers().interval(IDT_SNOOZE), 60000);
        dlg.OnTimer(IDT_SNOOZE);
        QVERIFY(!dlg.snoozing());
        QVERIFY(!dlg.timers().isActive(IDT_SNOOZE));
        QCOMPARE(dlg.snoozeCount(), i + 1);
        QCOMPARE(f.players.playingPaths().size(), 1);
    }
    QSignalSpy stopped(&dlg, &AlarmEngine::ringingStopped);
    dlg.OnSnooze();
    QCOMPARE(bool(dlg.ringing()), snoozesAllowed < 0);
    QCOMPARE(stopped.size(), snoozesAllowed < 0 ? 0 : 1);
    if (snoozesAllowed >= 0)
        QVERIFY(f.players.playingPaths().isEmpty());
}

void RingingTest::snoozeDuringPauseRestartsInterval()
{
    EngineFixture f;
    AlarmEngine& dlg = ringing(f, "[SNOOZE]\nSNZ_INTVL=9\n");
    dlg.OnSnooze();
    QCOMPARE(dlg.timers().interval(IDT_SNOOZE), 3600000);
    dlg.OnSnooze();
    QVERIFY(dlg.timers().isActive(IDT_SNOOZE));
    QCOMPARE(dlg.snoozeCount(), 0);
    QVERIFY(dlg.snoozing());
}

void RingingTest::snoozeTellsWhenTheAlarmSoundsAgain_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("pressedAt");   // seconds after the alarm's 07:30:00
    QTest::addColumn<int>("againAfter");  // seconds after that, a second press within the pause (0: none)
    QTest::addColumn<QTime>("resumesAt"); // the clock minute the last press names
    QTest::newRow("1 minute")                 << QByteArray("[SNOOZE]\nSNZ_INTVL=0\n") << 20 << 0 << QTime(7, 31);
    QTest::newRow("5 minutes, the default")   << QByteArray()                          << 59 << 0 << QTime(7, 35);
    QTest::newRow("pressed again in a pause") << QByteArray("[SNOOZE]\nSNZ_INTVL=2\n") << 5 << 200 << QTime(7, 38);
    QTest::newRow("past midnight")
        << QByteArray("[SNOOZE]\nSNZ_INTVL=9\n[TIME]\nMON_HOUR=23\nMON_MINUTE=11\n") << 10 << 0 << QTime(0, 55);
    // clang-format on
}

void RingingTest::snoozeTellsWhenTheAlarmSoundsAgain()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, pressedAt);
    QFETCH(int, againAfter);
    QFETCH(QTime, resumesAt);
    EngineFixture f;
    f.writeIni(ini);
    AlarmEngine& engine = f.open();
    const NextAlarm alarm = engine.nextAlarm();
    tickMonday(f, alarm.hour, alarm.minute, 0);
    QVERIFY(engine.ringing());
    QSignalSpy started(&engine, &AlarmEngine::snoozeStarted);
    QSignalSpy ended(&engine, &AlarmEngine::snoozeEnded);
    f.clock.advance(pressedAt);
    engine.OnSnooze();
    if (againAfter) {
        f.clock.advance(againAfter);
        engine.OnSnooze();
    }
    QCOMPARE(started.size(), againAfter ? 2 : 1);
    const auto told = started.last().at(0).value<ClockMinute>();
    QCOMPARE(QTime(told.hour, told.minute), resumesAt);
    QCOMPARE(ended.size(), 0);
    engine.OnTimer(IDT_SNOOZE);
    QCOMPARE(ended.size(), 1);
    // The alarm sounds again; a STOP now ends no pause.
    engine.StopAlarm();
    QCOMPARE(ended.size(), 1);
    QCOMPARE(started.size(), againAfter ? 2 : 1);
}

void RingingTest::snoozeResumesWithFirstSong()
{
    EngineFixture f;
    const QString one = f.touch(QStringLiteral("one.wav"));
    const QString two = f.touch(QStringLiteral("two.mp3"));
    const QString three = f.touch(QStringLiteral("three.mid"));
    AlarmEngine& dlg =
        ringing(f,
                QStringLiteral("[MUSIC]\nMUSIC1_CHK=1\nMUSIC1=%1\nMUSIC2_CHK=1\nMUSIC2=%2\nMUSIC3_CHK=1\nMUSIC3=%3\n")
                    .arg(one, two, three)
                    .toUtf8());
    QCOMPARE(f.players.playingPaths(), QStringList{one});
    f.players.playingPlayer()->finish();
    QTRY_COMPARE(f.players.playingPaths(), QStringList{two});
    dlg.OnSnooze();
    QVERIFY(f.players.playingPaths().isEmpty());
    dlg.OnTimer(IDT_SNOOZE);
    QCOMPARE(f.players.playingPaths(), QStringList{one});
}

void RingingTest::songsRotateWhileSounding()
{
    EngineFixture f;
    const QString one = f.touch(QStringLiteral("one.wav"));
    const QString three = f.touch(QStringLiteral("three.mid"));
    ringing(f,
            QStringLiteral("[MUSIC]\nMUSIC1_CHK=1\nMUSIC1=%1\nMUSIC2_CHK=1\nMUSIC2=%2\nMUSIC3_CHK=1\nMUSIC3=%3\n")
                .arg(one, f.filePath(QStringLiteral("missing.mp3")), three)
                .toUtf8());
    QStringList order;
    for (int i = 0; i < 4; ++i) {
        QTRY_COMPARE(f.players.playingPaths().size(), 1);
        const QStringList now = f.players.playingPaths();
        order << QFileInfo(now[0]).fileName();
        f.players.playingPlayer()->finish();
    }
    QCOMPARE(order, (QStringList{"one.wav", "three.mid", "one.wav", "three.mid"}));
    // Each ended song's player is closed and gone.
    QCOMPARE(f.players.liveCount(), 1);
}

void RingingTest::soundsThatCannotPlayFallBackToTheBuiltInBell()
{
    // Each sound that cannot play is left out for the rest of the alarm and the next starts
    // at once: the songs, then the bell file, then the built-in bell, which rings on.
    EngineFixture f;
    const QString one = f.touch(QStringLiteral("one.wav"));
    const QString three = f.touch(QStringLiteral("three.mid"));
    f.touch(QStringLiteral("bell2.wav"));
    QSet<QString> failing{QStringLiteral("one.wav"), QStringLiteral("three.mid"), QStringLiteral("bell2.wav")};
    QStringList played;
    f.players.onPlay = [&failing, &played](FakeSoundPlayer& player) {
        played << QFileInfo(player.path).fileName();
        player.failPlay = failing.contains(played.back());
    };
    AlarmEngine& dlg =
        ringing(f,
                QStringLiteral("[MUSIC]\nMUSIC1_CHK=1\nMUSIC1=%1\nMUSIC2_CHK=0\nMUSIC3_CHK=1\nMUSIC3=%2\n")
                    .arg(one, three)
                    .toUtf8());
    QTRY_VERIFY(f.players.playingPlayer() != nullptr);
    QCOMPARE(played, (QStringList{"one.wav", "three.mid", "bell2.wav", "bell.wav"}));
    QCOMPARE(f.players.playingPlayer()->path, SongRotation::builtInBellPath());
    QCOMPARE(dlg.rotation().failedMask(), 5);

    // The built-in bell ends and rings again: what failed is not tried again in this alarm,
    // not even a file that has been put right meanwhile.
    failing.remove(QStringLiteral("three.mid"));
    f.players.playingPlayer()->finish();
    QTRY_VERIFY(played.size() == 5 && f.players.playingPlayer() != nullptr);
    QCOMPARE(played.back(), QStringLiteral("bell.wav"));
    QCOMPARE(f.players.liveCount(), 1);
    QVERIFY(dlg.ringing());
}

void RingingTest::firstSoundIsPrerolledAndStartedAtTheAlarm_data()
{
    QTest::addColumn<bool>("song");
    QTest::newRow("song") << true;
    QTest::newRow("bell, no song") << false;
}

void RingingTest::firstSoundIsPrerolledAndStartedAtTheAlarm()
{
    QFETCH(bool, song);
    EngineFixture f;
    const QString path = f.touch(QStringLiteral("song.mp3"));
    f.writeIni(song ? oneSongIni(path) : QByteArray());
    AlarmEngine& dlg = f.open();
    tickMonday(f, 7, 29, 0); // the minute before: the back end is loaded, nothing opened
    QCOMPARE(f.players.created.size(), 1);
    QPointer<FakeSoundPlayer> player = f.players.created.front();
    ticksBeforeAlarm(f, 1);
    QCOMPARE(f.players.created.size(), 1);
    QCOMPARE(player->opens, 1); // opened once, a few seconds ahead, and silent
    QVERIFY(!player->playing);
    if (song)
        QCOMPARE(player->path, path);

    tickMonday(f, 7, 30, 0);
    QVERIFY(dlg.ringing());
    QCOMPARE(f.players.created.size(), 1);
    QVERIFY(player);
    QCOMPARE(player->opens, 1); // only started
    QVERIFY(player->playing);
    QCOMPARE(dlg.currentPlayer() != 0, true);
}

void RingingTest::changeBeforeTheAlarmRingsNoStalePreroll_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("another song chosen") << "song";
    QTest::newRow("song switched off, the bell rings") << "bell";
    QTest::newRow("alarm moved to 08:00") << "time";
}

void RingingTest::changeBeforeTheAlarmRingsNoStalePreroll()
{
    QFETCH(QString, change);
    EngineFixture f;
    const QString first = f.touch(QStringLiteral("first.mp3"));
    const QString second = f.touch(QStringLiteral("second.wav"));
    f.writeIni(oneSongIni(first));
    AlarmEngine& dlg = f.open();
    ticksBeforeAlarm(f, 50);
    QPointer<FakeSoundPlayer> prerolled = f.players.created.back();
    QCOMPARE(prerolled->path, first);

    // Applied at the last moment, after the last tick before the alarm, as the settings dialog does.
    f.writeIni(change == QLatin1String("song") ? oneSongIni(second)
                   : change == QLatin1String("bell")
                   ? QByteArray("[MUSIC]\nMUSIC1_CHK=0\n")
                   : QByteArray("[TIME]\nMON_HOUR=8\nMON_MINUTE=0\n") + oneSongIni(first));
    f.config.Load();
    dlg.ComputeNextAlarm();
    tickMonday(f, 7, 30, 0);

    QVERIFY(!prerolled); // let go, never started
    if (change == QLatin1String("time")) {
        QVERIFY(!dlg.ringing());
        QVERIFY(f.players.playingPaths().isEmpty());
        return;
    }
    QVERIFY(dlg.ringing());
    const QStringList playing = f.players.playingPaths();
    QCOMPARE(playing.size(), 1);
    if (change == QLatin1String("song"))
        QCOMPARE(playing.front(), second);
    else
        QVERIFY(dlg.rotation().isBell(playing.front()));
}

void RingingTest::resumeRedoesThePreroll_data()
{
    QTest::addColumn<int>("resumedAfter"); // the last tick before the resume
    QTest::newRow("ticks left to pre-roll again") << 56;
    QTest::newRow("resumed just before the alarm") << 59;
}

void RingingTest::resumeRedoesThePreroll()
{
    QFETCH(int, resumedAfter);
    EngineFixture f;
    const QString song = f.touch(QStringLiteral("song.mp3"));
    f.writeIni(oneSongIni(song));
    AlarmEngine& dlg = f.open();
    for (int second = 50; second <= resumedAfter; ++second)
        tickMonday(f, 7, 29, second);
    QPointer<FakeSoundPlayer> beforeSleep = f.players.created.back();
    QCOMPARE(beforeSleep->opens, 1);

    dlg.OnPowerBroadcast(PBT_APMRESUMEAUTOMATIC);
    QVERIFY(!beforeSleep); // its stream may not have survived the sleep
    ticksBeforeAlarm(f, resumedAfter + 1);
    tickMonday(f, 7, 30, 0);
    QVERIFY(dlg.ringing());
    FakeSoundPlayer* playing = f.players.playingPlayer();
    QVERIFY(playing);
    QCOMPARE(playing->path, song);
    QCOMPARE(playing->opens, 1);
}

void RingingTest::failedPrerollStillRingsTheSong()
{
    EngineFixture f;
    const QString song = f.touch(QStringLiteral("song.mp3"));
    f.writeIni(oneSongIni(song));
    AlarmEngine& dlg = f.open();
    ticksBeforeAlarm(f, 55);
    QPointer<FakeSoundPlayer> prerolled = f.players.created.back();
    prerolled->failPlay = true; // say, the sound server went away since the pre-roll

    tickMonday(f, 7, 30, 0);
    QTRY_VERIFY(f.players.playingPlayer());
    QVERIFY(!prerolled);
    QCOMPARE(f.players.playingPlayer()->path, song);
    // Not counted as a song that cannot play: it stays in the rotation.
    QCOMPARE(dlg.rotation().failedMask(), 0);
    QVERIFY(dlg.ringing());
}

void RingingTest::snoozeEndIsPrerolled()
{
    EngineFixture f;
    const QString song = f.touch(QStringLiteral("song.mp3"));
    AlarmEngine& dlg = ringing(f, oneSongIni(song) + "[SNOOZE]\nSNZ_CHK=1\nSNZ_INTVL=0\n");
    tickMonday(f, 7, 30, 5);
    dlg.OnSnooze(); // the pause ends at 07:31:05
    QCOMPARE(f.players.liveCount(), 0);
    for (int second = 6; second < 60; ++second)
        tickMonday(f, 7, 30, second);
    QCOMPARE(f.players.liveCount(), 0);
    tickMonday(f, 7, 31, 0); // five seconds before its end
    QCOMPARE(f.players.liveCount(), 1);
    QPointer<FakeSoundPlayer> prerolled = f.players.created.back();
    QCOMPARE(prerolled->opens, 1);
    QVERIFY(!prerolled->playing);

    // SNOOZE again: the pause starts over, and nothing waits a whole pause pre-rolled.
    dlg.OnSnooze(); // the pause now ends at 07:32:00
    QVERIFY(!prerolled);
    tickMonday(f, 7, 31, 54);
    QCOMPARE(f.players.liveCount(), 0);
    tickMonday(f, 7, 31, 55);
    prerolled = f.players.created.back();
    QCOMPARE(prerolled->opens, 1);

    dlg.OnTimer(IDT_SNOOZE);
    QVERIFY(prerolled);
    QVERIFY(prerolled->playing);
    QCOMPARE(prerolled->opens, 1);
    QCOMPARE(f.players.liveCount(), 1);
}

void RingingTest::stopLeavesNoSoundEvenWhenStopNotifiesAtOnce()
{
    EngineFixture f;
    f.players.stopNotifiesAtOnce = true;
    AlarmEngine& dlg = ringing(f);
    dlg.OnSnooze();
    QCoreApplication::processEvents();
    QVERIFY(f.players.playingPaths().isEmpty());
    dlg.OnTimer(IDT_SNOOZE);
    QCOMPARE(f.players.playingPaths().size(), 1);
    dlg.StopAlarm();
    QCoreApplication::processEvents();
    QVERIFY(f.players.playingPaths().isEmpty());
    QCOMPARE(f.players.liveCount(), 0);
}

void RingingTest::staleNotificationIsConsumed()
{
    EngineFixture f;
    AlarmEngine& dlg = ringing(f);
    const PlayerHandle first = dlg.currentPlayer();
    f.players.playingPlayer()->finish(); // the bell ends and plays again
    QTRY_VERIFY(dlg.currentPlayer() != first);
    const PlayerHandle second = dlg.currentPlayer();
    QVERIFY(second != first);
    const int created = f.players.created.size();
    FakeSoundPlayer* current = f.players.playingPlayer();
    QVERIFY(current);
    QVERIFY(dlg.OnPlayerNotifyMode(first, PlayerMode::Stopped));
    // Nothing started, nothing stopped.
    QCOMPARE(f.players.created.size(), created);
    QCOMPARE(f.players.playingPlayer(), current);
    QCOMPARE(current->stops + current->closes, 0);
    QCOMPARE(dlg.currentPlayer(), second);
    // A mode other than stopped from the current player starts nothing either.
    QVERIFY(!dlg.OnPlayerNotifyMode(second, PlayerMode::Playing));
    QCOMPARE(f.players.created.size(), created);
    QCOMPARE(current->stops + current->closes, 0);
}

void RingingTest::clockTicksOnItsOwnEverySecond()
{
    EngineFixture f;
    f.clockRuns = true;
    AlarmEngine& engine = f.open();
    QSignalSpy shown(&engine, &AlarmEngine::clockChanged);
    QCOMPARE(engine.timers().interval(IDT_CLOCK), 1000);
    f.clock.set(2026, 12, 14, 7, 0, 42);
    // Nobody ticks by hand: the engine's own timer shows the time within a second or so.
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 5000);
    const auto now = shown.last().at(0).value<LocalTime>();
    QCOMPARE(QTime(now.hour, now.minute, now.second), QTime(7, 0, 42));
    QVERIFY(engine.timers().isActive(IDT_CLOCK));
}

void RingingTest::unexpectedTimerIsReported()
{
    EngineFixture f;
    AlarmEngine& dlg = ringing(f);
    dlg.timers().SetTimer(IDT_CLOCK, 1000);
    QSignalSpy unexpected(&dlg, &AlarmEngine::unexpectedTimer);
    dlg.OnTimer(3);
    QCOMPARE(unexpected.size(), 1);
    QCOMPARE(unexpected[0][0].toInt(), 3);
    QVERIFY(!dlg.timers().isActive(IDT_CLOCK));
    QVERIFY(dlg.ringing()); // the alarm goes on without its clock
    QCOMPARE(f.players.playingPaths().size(), 1);
}

QTEST_GUILESS_MAIN(RingingTest)
#include "tst_ringing.moc"
