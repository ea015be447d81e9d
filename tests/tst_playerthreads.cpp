// SPDX-License-Identifier: MIT
// Players on threads of their own: no call holds up the caller, reports come back to the
// caller's thread, a player that blocks delays no other, and a stuck one cannot hold up
// the end of the program.
#include "audio/PlayerThreads.h"

#include "audio/PlayerHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {

// A player whose calls take as long as the script says, run on whatever thread calls them.
class ScriptedPlayer final : public SoundPlayer {
public:
    struct Script {
        std::atomic<int> closeMs{0};
        std::atomic<bool> closing{false}; // some player is inside close() now
        QSemaphore playGate{1000};        // play() takes one; none left: play() hangs
        std::atomic<Qt::HANDLE> lastThread{nullptr};
    };

    explicit ScriptedPlayer(Script& script)
        : m_script(script)
    {
    }

    void open(const QString& path) override
    {
        m_script.lastThread = QThread::currentThreadId();
        m_path = path;
    }
    void play() override
    {
        m_script.playGate.acquire();
        m_script.lastThread = QThread::currentThreadId();
        m_failed = m_path == u"broken";
        reportMode(m_failed ? PlayerMode::Stopped : PlayerMode::Playing);
        if (m_path == u"ends once" && m_plays++ == 0)
            reportMode(PlayerMode::Stopped); // the first run ends at once, the next ones go on
    }
    void stop() override {}
    void close() override
    {
        m_script.closing = true;
        QThread::msleep(static_cast<unsigned long>(m_script.closeMs.load()));
        m_script.closing = false;
    }
    bool failed() const override { return m_failed; }

private:
    Script& m_script;
    QString m_path;
    bool m_failed = false;
    int m_plays = 0;
};

class ScriptedFactory final : public SoundPlayerFactory {
public:
    std::unique_ptr<SoundPlayer> createPlayer() override { return std::make_unique<ScriptedPlayer>(script); }
    ScriptedPlayer::Script script;
};

// What a player reported, and on which thread it was heard.
struct Reports {
    explicit Reports(SoundPlayer& player)
    {
        player.setModeCallback([this](PlayerMode mode) {
            modes << mode;
            onCallerThread = onCallerThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        });
    }
    QList<PlayerMode> modes;
    bool onCallerThread = true;
};

} // namespace

class PlayerThreadsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shouldRunPlayersOffCallingThreadAndReportBack();
    void shouldKeepCallerResponsiveWhilePlayerBlocks();
    void shouldKeepEarlierRunsOutOfHostsReports();
    void shouldLeaveStuckThreadBehindAtShutdown();
};

void PlayerThreadsTest::shouldRunPlayersOffCallingThreadAndReportBack()
{
    ScriptedFactory inner;
    ThreadedPlayerFactory factory(inner);
    {
        std::unique_ptr<SoundPlayer> song = factory.createPlayer();
        std::unique_ptr<SoundPlayer> broken = factory.createPlayer();
        Reports songReports(*song);
        Reports brokenReports(*broken);
        song->open(QStringLiteral("song"));
        song->play();
        broken->open(QStringLiteral("broken"));
        broken->play();
        QVERIFY(songReports.modes.isEmpty()); // reports are posted, never made inside a call
        QTRY_COMPARE(songReports.modes, QList<PlayerMode>{PlayerMode::Playing});
        QTRY_COMPARE(brokenReports.modes, QList<PlayerMode>{PlayerMode::Stopped});
        QVERIFY(broken->failed());
        QVERIFY(!song->failed());
        QVERIFY(songReports.onCallerThread && brokenReports.onCallerThread);
        QVERIFY(inner.script.lastThread != QThread::currentThreadId());
        QCOMPARE(factory.threadCount(), 2);
    }
    // A player's thread ends once the player is gone.
    QTRY_COMPARE(factory.threadCount(), 0);
    QVERIFY(factory.shutdown(ThreadedPlayerFactory::kDefaultShutdownMs));
}

void PlayerThreadsTest::shouldKeepCallerResponsiveWhilePlayerBlocks()
{
    // A pipeline that takes long to close after a file it could not decode.
    ScriptedFactory inner;
    inner.script.closeMs = 2000;
    ThreadedPlayerFactory factory(inner);
    std::unique_ptr<SoundPlayer> broken = factory.createPlayer();
    broken->open(QStringLiteral("broken"));
    broken->play();
    QTRY_VERIFY(broken->failed());

    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    sinceTick.start();
    ticker.start(10);

    broken->close();
    broken.reset();
    QTRY_VERIFY(inner.script.closing.load());
    // The next sound starts while the broken one is still closing.
    std::unique_ptr<SoundPlayer> next = factory.createPlayer();
    Reports nextReports(*next);
    next->open(QStringLiteral("bell"));
    next->play();
    QTRY_COMPARE(nextReports.modes, QList<PlayerMode>{PlayerMode::Playing});
    QVERIFY2(inner.script.closing.load(), "the next sound waited for the broken one to close");
    QTRY_VERIFY_WITH_TIMEOUT(!inner.script.closing.load(), 5000);
    ticker.stop();
    // The caller's event loop went on throughout (the bound is generous for a loaded machine).
    QVERIFY2(longestGap < 500, qPrintable(QString::number(longestGap)));
    next.reset();
}

void PlayerThreadsTest::shouldKeepEarlierRunsOutOfHostsReports()
{
    // The end of a run that was stopped and started again meanwhile is not the end of the
    // new run, though the player's thread says it after the new run has been asked for.
    ScriptedFactory inner;
    ThreadedPlayerFactory factory(inner);
    PlayerHost host(factory);
    QSignalSpy spy(&host, &PlayerHost::notifyMode);
    const PlayerHandle handle = host.create(QStringLiteral("ends once"));
    host.play(handle);
    host.stop(handle);
    host.play(handle);
    const auto modes = [&spy] {
        QList<PlayerMode> seen;
        for (const QList<QVariant>& row : spy)
            seen << row.at(1).value<PlayerMode>();
        return seen;
    };
    // The stop request's Stopped, then the second run sounding, which goes on.
    QTRY_COMPARE(modes(), (QList<PlayerMode>{PlayerMode::Stopped, PlayerMode::Playing}));
    QTest::qWait(200);
    QCOMPARE(modes(), (QList<PlayerMode>{PlayerMode::Stopped, PlayerMode::Playing}));
    host.destroy(handle);
}

void PlayerThreadsTest::shouldLeaveStuckThreadBehindAtShutdown()
{
    // The stuck thread keeps using the wrapped factory: it must outlive it.
    static ScriptedFactory inner;
    ThreadedPlayerFactory factory(inner);
    std::unique_ptr<SoundPlayer> stuck = factory.createPlayer();
    std::unique_ptr<SoundPlayer> fine = factory.createPlayer();
    Reports fineReports(*fine);
    fine->open(QStringLiteral("song"));
    fine->play();
    QTRY_COMPARE(fineReports.modes, QList<PlayerMode>{PlayerMode::Playing});
    inner.script.playGate.acquire(inner.script.playGate.available()); // the next play() hangs
    stuck->open(QStringLiteral("song"));
    stuck->play();
    QTest::qWait(100);
    stuck.reset();
    fine.reset();

    QElapsedTimer timer;
    timer.start();
    QVERIFY(!factory.shutdown(300));
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(factory.threadCount(), 1); // the stuck one, left behind
    inner.script.playGate.release(1000);
}

QTEST_GUILESS_MAIN(PlayerThreadsTest)
#include "tst_playerthreads.moc"
