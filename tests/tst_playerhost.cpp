// SPDX-License-Identifier: MIT
// PlayerHost over a scripted player: handles, dead handles, notifications, preparation.
#include "audio/PlayerHost.h"
#include "audio/SongRotation.h"
#include "support/FakeSoundPlayer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <set>

// Drives a PlayerHost through its handles and checks two sides of it: the flags and counters of
// the fake players listed in m_factory->created, and the notifyMode signals caught by a
// QSignalSpy. Player state changes inside the calls, while notifications arrive later through the
// event loop, so tests wait with QTRY_ macros or qWait() before they count signals. Entries in
// created follow the order of making, which is how a test finds the player behind a handle. Fakes
// are told to fail, hang or finish by path or by flag, so no sound is needed. The host is built on
// a reference to its factory and has to go first.
Q_DECLARE_METATYPE(PlayerHandle)

class PlayerHostTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void shouldHandOutUniqueNonZeroHandles();
    void shouldIgnoreCommandsToDeadHandles_data();
    void shouldIgnoreCommandsToDeadHandles();
    void shouldPostNotificationsWithTheReportingHandle();
    void shouldReportStopRequestOnceAndEvenAfterDestroy_data();
    void shouldReportStopRequestOnceAndEvenAfterDestroy();
    void shouldReportFailureInsidePlayAfterCreateReturned();
    void shouldHandOverPreparedPlayer();
    void shouldStartPrerolledPlayerWithoutOpeningAgain();
    void shouldNotHandOverStalePreroll_data();
    void shouldNotHandOverStalePreroll();
    void shouldReopenPrerolledPlayerThatFails_data();
    void shouldReopenPrerolledPlayerThatFails();
    void shouldPauseBetweenFailuresWhenNothingCanPlay();
    void shouldDropPendingNotificationsWithTheHost();
    void shouldMakeBellsWithTheirOwnFactory();
    void shouldGiveUpOnPlayerThatNeverAnswers();

private:
    // Declared before m_host, so that even implicit destruction, which runs in reverse order, ends
    // the host while its factory still exists.
    std::unique_ptr<FakeSoundPlayerFactory> m_factory;
    std::unique_ptr<PlayerHost> m_host;
};

using Notification = std::pair<PlayerHandle, PlayerMode>;

// Turns the recorded arguments into comparable pairs of handle and mode. The list is built anew on
// each call, so a QTRY_ macro that calls it repeatedly sees signals that arrived in the meantime.
static QList<Notification> notifications(const QSignalSpy& spy)
{
    QList<Notification> result;
    for (const QList<QVariant>& args : spy)
        result.append({args.at(0).value<PlayerHandle>(), args.at(1).value<PlayerMode>()});
    return result;
}

// Qt Test runs this before every test function and again for every data row, so indexes into
// created start at 0 each time and no script set on a factory leaks into the next case.
void PlayerHostTest::init()
{
    m_factory = std::make_unique<FakeSoundPlayerFactory>();
    m_host = std::make_unique<PlayerHost>(*m_factory);
}

void PlayerHostTest::cleanup()
{
    // The order matters: the host lets go of its players before the factory they came from
    // disappears. A test that has already reset the host is fine, as resetting an empty pointer
    // does nothing.
    m_host.reset();
    m_factory.reset();
}

void PlayerHostTest::shouldHandOutUniqueNonZeroHandles()
{
    // Keeps the handles of destroyed players too. Players 0, 2 and 4 are destroyed on the way, so
    // a host that recycled a freed handle would make a later insert fail.
    std::set<PlayerHandle> seen;
    for (int i = 0; i < 5; ++i) {
        const PlayerHandle handle = m_host->create(QStringLiteral("/songs/a.mp3"));
        QVERIFY(handle != 0);
        QVERIFY2(seen.insert(handle).second, "handle handed out twice");
        QVERIFY(m_host->exists(handle));
        // A destroyed player's handle is never given to a later player.
        if (i % 2 == 0)
            m_host->destroy(handle);
    }
    QCOMPARE(m_factory->created.size(), 5);
    // The entry of a destroyed player stays in the list and reads as null, so the indexes of the
    // others do not shift. Player 1 was spared by the loop and can still be inspected.
    QVERIFY(m_factory->created.at(0).isNull());
    QCOMPARE(m_factory->created.at(1)->path, QStringLiteral("/songs/a.mp3"));
    QCOMPARE(m_factory->created.at(1)->opens, 1);
}

void PlayerHostTest::shouldIgnoreCommandsToDeadHandles_data()
{
    // clang-format off
    QTest::addColumn<int>("which");
    QTest::newRow("null handle") << 0;
    QTest::newRow("destroyed handle") << 1;
    QTest::newRow("never issued") << 2;
    // clang-format on
}

void PlayerHostTest::shouldIgnoreCommandsToDeadHandles()
{
    QFETCH(int, which);
    QSignalSpy spy(m_host.get(), &PlayerHost::notifyMode);
    const PlayerHandle live = m_host->create(QStringLiteral("/songs/live.mp3"));
    m_host->play(live);
    const PlayerHandle gone = m_host->create(QStringLiteral("/songs/gone.mp3"));
    m_host->destroy(gone);
    // Only two handles are issued here, so live + 1000 stands for one the host never gave out,
    // while gone was valid until the line before.
    const PlayerHandle target = which == 0 ? 0 : which == 1 ? gone : live + 1000;

    m_host->play(target);
    m_host->stop(target);
    m_host->close(target);
    m_host->destroy(target);
    QVERIFY(!m_host->exists(target));
    QVERIFY(!m_host->failed(target));

    // The live player heard none of it, and nothing was reported for the dead one.
    FakeSoundPlayer* livePlayer = m_factory->created.front();
    QVERIFY(livePlayer->playing);
    QCOMPARE(livePlayer->plays, 1);
    QCOMPARE(livePlayer->stops + livePlayer->closes, 0);
    // Lets anything wrongly posted for the dead handle arrive. The spy need not be empty, because
    // the live player's own start may be reported; only the handle of each signal is checked.
    QTest::qWait(20);
    for (const Notification& n : notifications(spy))
        QCOMPARE(n.first, live);
}

void PlayerHostTest::shouldPostNotificationsWithTheReportingHandle()
{
    QSignalSpy spy(m_host.get(), &PlayerHost::notifyMode);
    const PlayerHandle first = m_host->create(QStringLiteral("/songs/1.mp3"));
    const PlayerHandle second = m_host->create(QStringLiteral("/songs/2.mp3"));
    m_host->play(first);
    m_host->play(second);
    // Delivers what the two play() calls posted, so that after the clear the spy counts nothing
    // but ends.
    QTest::qWait(10);
    spy.clear();

    // Player 1 belongs to the second handle. Its end is reported from within finish(), yet the spy
    // must still be empty on the next line: a holder may destroy the player in its slot, which
    // must not happen while that player is still on the call stack.
    m_factory->created.at(1)->finish();
    QVERIFY2(spy.isEmpty(), "a notification must not run inside the player's own report");
    QTRY_COMPARE(spy.size(), 1);
    QCOMPARE(notifications(spy).front(), Notification(second, PlayerMode::Stopped));
    QVERIFY(!m_host->failed(second));

    // An end the host already reported, or of a player never started, is not repeated.
    m_factory->created.at(1)->finish();
    const PlayerHandle idle = m_host->create(QStringLiteral("/songs/3.mp3"));
    m_factory->created.at(2)->finish();
    QTest::qWait(20);
    QCOMPARE(spy.size(), 1);
    QVERIFY(m_host->exists(idle));
}

void PlayerHostTest::shouldReportStopRequestOnceAndEvenAfterDestroy_data()
{
    QTest::addColumn<bool>("inOneCall");
    QTest::newRow("stop, close, destroy") << false;
    QTest::newRow("release") << true;
}

void PlayerHostTest::shouldReportStopRequestOnceAndEvenAfterDestroy()
{
    QFETCH(bool, inOneCall);
    QSignalSpy spy(m_host.get(), &PlayerHost::notifyMode);
    const PlayerHandle handle = m_host->create(QStringLiteral("/songs/1.mp3"));
    // A guarded pointer, because the test has to see the object deleted, and a plain pointer could
    // not tell.
    QPointer<FakeSoundPlayer> player = m_factory->created.front();
    m_host->play(handle);
    QTest::qWait(10);
    spy.clear();

    // The stop sequence of the main window: stop, close, destroy, one by one or in one call.
    if (inOneCall) {
        m_host->release(handle);
    } else {
        m_host->stop(handle);
        QVERIFY(!player->playing);
        m_host->close(handle);
        m_host->destroy(handle);
    }
    // The player is already gone before its Stopped is delivered, so the notification has to carry
    // the handle by itself and cannot depend on the player being alive.
    QVERIFY(player.isNull());
    QVERIFY(!m_host->exists(handle));
    QTRY_COMPARE(spy.size(), 1);
    QCOMPARE(notifications(spy).front(), Notification(handle, PlayerMode::Stopped));

    // Stopping a player that is not playing reports nothing.
    const PlayerHandle idle = m_host->create(QStringLiteral("/songs/2.mp3"));
    if (inOneCall) {
        m_host->release(idle);
    } else {
        m_host->stop(idle);
        m_host->destroy(idle);
    }
    QVERIFY(!m_host->exists(idle));
    QTest::qWait(20);
    QCOMPARE(spy.size(), 1);
}

void PlayerHostTest::shouldReportFailureInsidePlayAfterCreateReturned()
{
    // Makes the fake fail during play(). The failure can be read from failed() at once, but
    // Stopped comes only through the event loop, when the holder has long received the handle it
    // needs to recognise the signal.
    m_factory->failingPaths.insert(QStringLiteral("/songs/broken.mp3"));
    QSignalSpy spy(m_host.get(), &PlayerHost::notifyMode);
    const PlayerHandle handle = m_host->create(QStringLiteral("/songs/broken.mp3"));
    m_host->play(handle);
    QVERIFY(spy.isEmpty());
    QVERIFY(m_host->failed(handle));
    QTRY_COMPARE(spy.size(), 1);
    QCOMPARE(notifications(spy).front(), Notification(handle, PlayerMode::Stopped));
}

void PlayerHostTest::shouldHandOverPreparedPlayer()
{
    m_host->prepare(QStringLiteral("/songs/first.mp3"));
    m_host->prepare(QStringLiteral("/songs/first.mp3")); // already ready: kept as it is
    QCOMPARE(m_factory->created.size(), 1);
    FakeSoundPlayer* prepared = m_factory->created.front();
    // Preparing makes the player but opens no file. The open happens in create(), which takes this
    // object instead of making another, hence the count going from 0 to 1 below.
    QCOMPARE(prepared->opens, 0);

    QSignalSpy spy(m_host.get(), &PlayerHost::notifyMode);
    const PlayerHandle handle = m_host->create(QStringLiteral("/songs/first.mp3"));
    QCOMPARE(m_factory->created.size(), 1);
    QCOMPARE(prepared->opens, 1);
    QCOMPARE(prepared->path, QStringLiteral("/songs/first.mp3"));
    m_host->play(handle);
    QVERIFY(prepared->playing);
    prepared->finish();
    QTRY_VERIFY(notifications(spy).contains(Notification(handle, PlayerMode::Stopped)));

    // Handed over once: the next create gets a player of its own.
    const PlayerHandle again = m_host->create(QStringLiteral("/songs/first.mp3"));
    QCOMPARE(m_factory->created.size(), 2);
    QVERIFY(again != handle);
    QCOMPARE(m_factory->created.at(1)->opens, 1);
}

void PlayerHostTest::shouldPauseBetweenFailuresWhenNothingCanPlay()
{
    // A holder that answers every Stopped with the next sound, as the alarm does.
    m_factory->failingPaths.insert(QStringLiteral("/nothing/plays.wav"));
    int started = 0;
    // Each Stopped starts another sound that fails, so this chain feeds itself for as long as the
    // host delivers failures. The counter gives the number of restarts.
    connect(m_host.get(), &PlayerHost::notifyMode, this, [this, &started](PlayerHandle handle, PlayerMode mode) {
        if (mode != PlayerMode::Stopped)
            return;
        m_host->destroy(handle);
        const PlayerHandle next = m_host->create(QStringLiteral("/nothing/plays.wav"));
        m_host->play(next);
        ++started;
    });
    m_host->play(m_host->create(QStringLiteral("/nothing/plays.wav")));
    // Only one 1000 ms pause can run out in this time, so the count is the immediate burst plus
    // about one. Without the pause it would run far beyond the upper bound.
    QTest::qWait(1500);
    // A few retries at once, then about one a second: never a spin.
    QVERIFY2(started >= 5 && started <= 8, qPrintable(QString::number(started)));

    // One sound that plays to its end and the next failures are reported at once again.
    m_factory->failingPaths.clear();
    // The delayed Stopped still has to arrive before the handler starts a player that can succeed,
    // so the timeout must exceed the pause.
    QTRY_VERIFY_WITH_TIMEOUT(m_factory->playingPlayer() != nullptr, 3000);
    // Set again only once a player is playing: that one goes on, and the sounds started after it
    // fail.
    m_factory->failingPaths.insert(QStringLiteral("/nothing/plays.wav"));
    const int before = started;
    QElapsedTimer timer;
    timer.start();
    m_factory->playingPlayer()->finish();
    // The finished sound accounts for one restart and four immediate failures for the rest. Had
    // the earlier failures still counted, a pause of 1000 ms would fall in between and break the
    // 900 ms limit.
    QTRY_VERIFY(started >= before + 5);
    QVERIFY2(timer.elapsed() < 900, "reported without the pause"); // the pause is 1000 ms
}

void PlayerHostTest::shouldDropPendingNotificationsWithTheHost()
{
    int heard = 0;
    const PlayerHandle handle = m_host->create(QStringLiteral("/songs/1.mp3"));
    connect(m_host.get(), &PlayerHost::notifyMode, this, [&heard] { ++heard; });
    m_host->play(handle);
    m_host->stop(handle);
    // The notifications of play() and stop() are still waiting at this point, as the event loop
    // has not run since. The wait that follows would deliver them if they outlived the host.
    m_host.reset();
    QTest::qWait(20);
    QCOMPARE(heard, 0);
}

void PlayerHostTest::shouldMakeBellsWithTheirOwnFactory()
{
    FakeSoundPlayerFactory bells;
    const QString bellFile = QStringLiteral("/data/bell2.wav");
    // The predicate decides by path which factory create() uses. It refers to the local bellFile,
    // as the host does to the local bells, so neither may be used after this function ends.
    m_host->setBellPlayers(&bells, [&bellFile](const QString& path) {
        return path == SongRotation::builtInBellPath() || path == bellFile;
    });
    // Preparing for a bell makes nothing ahead: its own players need no loading.
    m_host->prepare(SongRotation::builtInBellPath());
    QVERIFY(m_factory->created.isEmpty());
    QVERIFY(bells.created.isEmpty());

    m_host->prepare(QStringLiteral("/songs/1.mp3"));
    const PlayerHandle bell = m_host->create(SongRotation::builtInBellPath());
    const PlayerHandle file = m_host->create(bellFile);
    m_host->play(bell);
    QCOMPARE(bells.playingPaths(), QStringList{SongRotation::builtInBellPath()});
    QCOMPARE(bells.created.size(), 2);
    QCOMPARE(bells.created.at(1)->path, bellFile);
    QCOMPARE(m_factory->created.size(), 1);
    // Two bells were created in between without using up the player prepared for the song.
    QCOMPARE(m_factory->created.front()->opens, 0); // the prepared player waits for a song

    // Songs still come from the main factory, the prepared player first.
    const PlayerHandle song = m_host->create(QStringLiteral("/songs/1.mp3"));
    const PlayerHandle other = m_host->create(QStringLiteral("/songs/2.wav"));
    // Two players for two songs: the first took the prepared one, the second had to be made.
    QCOMPARE(m_factory->created.size(), 2);
    QCOMPARE(m_factory->created.at(0)->path, QStringLiteral("/songs/1.mp3"));
    QCOMPARE(m_factory->created.at(1)->path, QStringLiteral("/songs/2.wav"));
    QCOMPARE(bells.created.size(), 2);
    QCOMPARE(std::set<PlayerHandle>({bell, file, song, other}).size(), size_t(4));
    // Needed here because bells is a local that is destroyed on return, before cleanup() would
    // reset the host.
    m_host.reset(); // its players go before their factories
}

void PlayerHostTest::shouldGiveUpOnPlayerThatNeverAnswers()
{
    // The fake for this path accepts play() and counts as playing, but reports no mode, so the
    // host can notice the trouble only by the missing answer.
    m_factory->silentPaths.insert(QStringLiteral("/songs/hangs.mp3"));
    QSignalSpy spy(m_host.get(), &PlayerHost::notifyMode);
    const PlayerHandle hung = m_host->create(QStringLiteral("/songs/hangs.mp3"));
    const PlayerHandle fine = m_host->create(QStringLiteral("/songs/long.mp3"));
    m_host->play(hung);
    m_host->play(fine);
    QPointer<FakeSoundPlayer> hungPlayer = m_factory->created.at(0);
    QVERIFY(hungPlayer->playing);

    // Given up within a few seconds: stopped, and reported as a sound that failed.
    QTRY_VERIFY_WITH_TIMEOUT(notifications(spy).contains(Notification(hung, PlayerMode::Stopped)), 10000);
    QVERIFY(m_host->failed(hung));
    QVERIFY(!hungPlayer->playing);
    QCOMPARE(hungPlayer->stops, 1);
    // A player that answered keeps playing, however long its sound.
    QVERIFY(m_factory->created.at(1)->playing);
    QVERIFY(!m_host->failed(fine));
    QVERIFY(!notifications(spy).contains(Notification(fine, PlayerMode::Stopped)));

    // Played again, it gets a fresh chance.
    m_factory->silentPaths.clear();
    spy.clear();
    // The same handle and player are used again. The failed mark must be cleared by play() itself,
    // before any answer arrives.
    m_host->play(hung);
    QVERIFY(!m_host->failed(hung));
    QTRY_VERIFY(notifications(spy).contains(Notification(hung, PlayerMode::Playing)));
}

void PlayerHostTest::shouldStartPrerolledPlayerWithoutOpeningAgain()
{
    const QString song = QStringLiteral("/songs/first.mp3");
    m_host->prepare(song); // the back end loaded: the player made, nothing opened
    m_host->preroll(song);
    m_host->preroll(song); // asked again on the next tick: kept as it is
    QCOMPARE(m_factory->created.size(), 1);
    FakeSoundPlayer* prerolled = m_factory->created.front();
    QCOMPARE(prerolled->opens, 1);
    QVERIFY(!prerolled->playing);
    // The path is reported only while the opened player waits; once create() has taken it, the
    // same call returns an empty string.
    QCOMPARE(m_host->prerolledPath(), song);

    QSignalSpy spy(m_host.get(), &PlayerHost::notifyMode);
    const PlayerHandle handle = m_host->create(song);
    m_host->play(handle);
    QCOMPARE(m_factory->created.size(), 1);
    QCOMPARE(prerolled->opens, 1); // only started
    QVERIFY(prerolled->playing);
    QVERIFY(m_host->prerolledPath().isEmpty());
    QTRY_VERIFY(notifications(spy).contains(Notification(handle, PlayerMode::Playing)));
}

void PlayerHostTest::shouldNotHandOverStalePreroll_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("another song is due") << "song";
    QTest::newRow("the file was replaced") << "file";
    QTest::newRow("dropped (alarm moved, machine slept)") << "drop";
}

void PlayerHostTest::shouldNotHandOverStalePreroll()
{
    QFETCH(QString, change);
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.wav"));
    const QString second = dir.filePath(QStringLiteral("second.wav"));
    // Real files are used, since one row replaces the file on disk. Each QFile closes at the end
    // of its iteration, so the content is written out before the pre-roll.
    for (const QString& path : {first, second}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("RIFF") == 4);
    }
    m_host->preroll(first);
    QPointer<FakeSoundPlayer> stale = m_factory->created.front();
    QString due = first;
    if (change == QLatin1String("song")) {
        due = second;
    } else if (change == QLatin1String("file")) {
        QFile file(first);
        // The file grows from 4 to 13 bytes, so it differs in size even if both writes get the
        // same timestamp.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("RIFF and more") == 13);
    } else {
        m_host->dropPrepared();
        QVERIFY(!stale);
    }

    const PlayerHandle handle = m_host->create(due);
    m_host->play(handle);
    // In every row the count is two: the pre-rolled player that was discarded and the one create()
    // made for the path that is due.
    QCOMPARE(m_factory->created.size(), 2);
    FakeSoundPlayer* fresh = m_factory->created.back();
    QCOMPARE(fresh->path, due);
    QVERIFY(fresh->playing);
    // The stale player is let go, never started.
    QVERIFY(!stale);
    QCOMPARE(m_factory->playingPaths(), QStringList{due});
}

void PlayerHostTest::shouldReopenPrerolledPlayerThatFails_data()
{
    QTest::addColumn<bool>("hangs");
    QTest::newRow("fails at play") << false;
    QTest::newRow("never answers") << true;
}

void PlayerHostTest::shouldReopenPrerolledPlayerThatFails()
{
    // A pre-roll that went wrong costs no sound: the file is opened afresh under the same
    // handle, and the holder hears only that it plays.
    QFETCH(bool, hangs);
    // The fault is set on the player after the pre-roll, so opening succeeds and only play() goes
    // wrong, either with a failure or with silence.
    const QString song = QStringLiteral("/songs/first.mp3");
    m_host->preroll(song);
    QPointer<FakeSoundPlayer> prerolled = m_factory->created.front();
    (hangs ? prerolled->silentPlay : prerolled->failPlay) = true;

    QSignalSpy spy(m_host.get(), &PlayerHost::notifyMode);
    const PlayerHandle handle = m_host->create(song);
    m_host->play(handle);
    // The long timeout is for the row that hangs, where the host first has to give up waiting for
    // an answer before it opens the file again.
    QTRY_VERIFY_WITH_TIMEOUT(notifications(spy).contains(Notification(handle, PlayerMode::Playing)), 10000);
    QVERIFY(!prerolled);
    QCOMPARE(m_factory->created.size(), 2);
    FakeSoundPlayer* fresh = m_factory->created.back();
    QCOMPARE(fresh->opens, 1);
    QCOMPARE(fresh->path, song);
    QVERIFY(fresh->playing);
    QVERIFY(!m_host->failed(handle));
    // The first failure is hidden from the holder: no Stopped was sent, and the handle it holds
    // now leads to the fresh player.
    QVERIFY(!notifications(spy).contains(Notification(handle, PlayerMode::Stopped)));

    // Opened afresh, a sound that still fails is reported as ever.
    fresh->failPlay = true;
    spy.clear();
    m_host->play(handle);
    QTRY_VERIFY(notifications(spy).contains(Notification(handle, PlayerMode::Stopped)));
    QVERIFY(m_host->failed(handle));
    // Still two players: the second chance belongs to a pre-rolled player only, so a file that
    // cannot play does not cause endless reopening.
    QCOMPARE(m_factory->created.size(), 2);
}

// Runs the tests under a QCoreApplication, which supplies the event loop that posted notifications
// and timers need, without requiring a display.
QTEST_GUILESS_MAIN(PlayerHostTest)
#include "tst_playerhost.moc"
