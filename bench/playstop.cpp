// SPDX-License-Identifier: MIT
// Thousands of play/stop cycles through the media module's players, wrapped as the program
// wraps them (each on a thread of its own, driven by handles), on a private sound server:
// the stop comes at every moment of the start. Then what was left behind: player threads,
// the process's threads and descriptors, its resident memory.
#include "audio/MediaModuleApi.h"
#include "audio/MediaServices.h"
#include "audio/PlayerHost.h"
#include "audio/PlayerThreads.h"
#include "platform/ModuleLoader.h"
#include "platform/Platform.h"
#include "platform/ProcessTuning.h"
#include "support/PulseFixture.h"
#include "support/SoundFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

struct ProcessUse {
    int threads = 0;
    int fds = 0;
    qint64 rssKib = 0;
};

int entries(const char* dir)
{
    return static_cast<int>(QDir(QString::fromLatin1(dir)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

ProcessUse processUse()
{
    ProcessUse use;
    use.threads = entries("/proc/self/task");
    use.fds = entries("/proc/self/fd");
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                use.rssKib = line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return use;
}

// When, after play(), the stop sequence comes.
enum class StopMoment {
    InsidePlay, // in the same turn of the event loop as play()
    AtPlaying,  // as soon as Playing is reported
    AfterDelay, // a fixed time after play()
};

// What the holder does to let go of a player.
enum class StopSequence {
    StopCloseDestroy, // the alarm's STOP and SNOOZE
    CloseDestroy,     // a song that ended
    Destroy,
};

constexpr int kDelaySteps = 40; // 0..312 ms in steps of 8, plus the two moments above
constexpr int kDelayStepMs = 8;
constexpr int kSlots = 3; // players in flight at once

struct Cycle {
    int file = 0;
    StopMoment moment = StopMoment::AfterDelay;
    int delayMs = 0;
    StopSequence sequence = StopSequence::StopCloseDestroy;
};

// Cycle n covers every file with every moment and every stop sequence, in turn.
Cycle cycleFor(int n, int files)
{
    Cycle cycle;
    cycle.file = n % files;
    const int step = (n / files) % (kDelaySteps + 2);
    cycle.moment = step == 0 ? StopMoment::InsidePlay : step == 1 ? StopMoment::AtPlaying : StopMoment::AfterDelay;
    cycle.delayMs = (step - 2) * kDelayStepMs;
    cycle.sequence = static_cast<StopSequence>((n / (files * (kDelaySteps + 2))) % 3);
    return cycle;
}

class StressRun : public QObject {
public:
    StressRun(PlayerHost& host, QStringList files, int cycles)
        : m_host(host)
        , m_files(std::move(files))
        , m_cycles(cycles)
        , m_slots(kSlots, 0)
    {
        connect(&m_host, &PlayerHost::notifyMode, this, &StressRun::onMode);
    }

    void start()
    {
        m_clock.start();
        for (int slot = 0; slot < kSlots; ++slot)
            next(slot);
    }
    bool done() const { return m_finished == kSlots; }
    int started() const { return m_started; }
    int failures() const { return m_failures; }
    // From play() to the Playing report, where the stop waited for it: the median.
    qint64 medianToPlaying()
    {
        if (m_toPlaying.empty())
            return -1;
        std::nth_element(m_toPlaying.begin(), m_toPlaying.begin() + m_toPlaying.size() / 2, m_toPlaying.end());
        return m_toPlaying[m_toPlaying.size() / 2];
    }

private:
    void next(int slot)
    {
        if (m_started >= m_cycles) {
            ++m_finished;
            return;
        }
        const Cycle cycle = cycleFor(m_started++, static_cast<int>(m_files.size()));
        const PlayerHandle handle = m_host.create(m_files.at(cycle.file));
        m_slots[slot] = handle;
        m_waiting[handle] = {slot, cycle};
        m_playedAt[handle] = m_clock.elapsed();
        m_host.play(handle);
        switch (cycle.moment) {
        case StopMoment::InsidePlay: letGo(handle); break;
        case StopMoment::AtPlaying: break; // onMode
        case StopMoment::AfterDelay:
            QTimer::singleShot(cycle.delayMs, Qt::PreciseTimer, this, [this, handle] { letGo(handle); });
            break;
        }
    }

    void onMode(PlayerHandle handle, PlayerMode mode)
    {
        const auto it = m_waiting.find(handle);
        if (it == m_waiting.end() || it->second.second.moment != StopMoment::AtPlaying)
            return;
        if (mode == PlayerMode::Stopped && m_host.failed(handle))
            ++m_failures; // could not play, or the host gave up waiting for it
        else if (mode == PlayerMode::Playing)
            m_toPlaying.push_back(m_clock.elapsed() - m_playedAt[handle]);
        letGo(handle);
    }

    void letGo(PlayerHandle handle)
    {
        const auto it = m_waiting.find(handle);
        if (it == m_waiting.end())
            return;
        const auto [slot, cycle] = it->second;
        m_waiting.erase(it);
        m_playedAt.erase(handle);
        switch (cycle.sequence) {
        case StopSequence::StopCloseDestroy:
            m_host.stop(handle);
            m_host.close(handle);
            break;
        case StopSequence::CloseDestroy: m_host.close(handle); break;
        case StopSequence::Destroy: break;
        }
        m_host.destroy(handle);
        // The next sound of this slot, as the rotation starts one when the last has gone.
        QTimer::singleShot(0, this, [this, slot] { next(slot); });
    }

    PlayerHost& m_host;
    QStringList m_files;
    int m_cycles;
    std::vector<PlayerHandle> m_slots;
    std::map<PlayerHandle, std::pair<int, Cycle>> m_waiting;
    std::map<PlayerHandle, qint64> m_playedAt;
    std::vector<qint64> m_toPlaying;
    QElapsedTimer m_clock;
    int m_started = 0;
    int m_finished = 0;
    int m_failures = 0;
};

// Lets the player threads and the media framework's own threads wind down.
template <typename Done> bool settle(Done done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

void printUse(const char* when, const ProcessUse& use, int playerThreads)
{
    std::printf("%-10s player threads=%d process threads=%d fds=%d rss=%lld KiB\n", when, playerThreads, use.threads,
                use.fds, static_cast<long long>(use.rssKib));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it up before its first thread.
    makeProcessTuning()->limitHeapGrowth();
    QCoreApplication app(argc, argv);
    const int cycles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3000;
    QTemporaryDir dir;
    PulseFixture pulse;
    if (!dir.isValid() || !pulse.start()) {
        std::fprintf(stderr, "sound server: %s\n", qPrintable(pulse.error()));
        return 2;
    }
    const QStringList files{MakeTone(dir.path(), QStringLiteral("tone.wav"), 2.0),
                            MakeTone(dir.path(), QStringLiteral("tone.mp3"), 2.0), MidiTestFile()};
    if (files.contains(QString())) {
        std::fprintf(stderr, "could not make the sound files\n");
        return 2;
    }

    // The module as the program loads it, its players as the program wraps them.
    const std::unique_ptr<ModuleLoader> loader = makePlatform()->makeModuleLoader();
    QString error;
    bool loaded = false;
    for (const QString& place : MediaServices::defaultModulePlaces()) {
        if (QFile::exists(place) && (loaded = loader->load(place, error)))
            break;
    }
    const auto create =
        loaded ? reinterpret_cast<CreatePlayerFactoryFn>(loader->symbol(kCreatePlayerFactory)) : nullptr;
    if (!create) {
        std::fprintf(stderr, "media module: %s\n", loaded ? "no player factory" : qPrintable(error));
        return 2;
    }
    // Stays with the process: a stuck player thread may still use it.
    SoundPlayerFactory* module = create();
    auto* threaded = new ThreadedPlayerFactory(*module);
    auto* host = new PlayerHost(*threaded);

    // Warm up (the media framework's first pipeline loads its plugins and starts threads it keeps),
    // then take the measures to compare with.
    {
        StressRun warmUp(*host, files, 3 * (kDelaySteps + 2));
        warmUp.start();
        settle([&] { return warmUp.done(); }, 120000);
    }
    settle([&] { return threaded->threadCount() == 0; }, 10000);
    QTest::qWait(2000);
    const ProcessUse before = processUse();
    printUse("before", before, threaded->threadCount());

    QElapsedTimer timer;
    timer.start();
    StressRun run(*host, files, cycles);
    QTimer progress;
    QObject::connect(&progress, &QTimer::timeout, &run, [&] {
        std::printf("%6d/%d cycles, %llds: ", run.started(), cycles, static_cast<long long>(timer.elapsed() / 1000));
        printUse("", processUse(), threaded->threadCount());
    });
    progress.start(15000);
    run.start();
    settle([&] { return run.done(); }, 24 * 3600 * 1000);
    progress.stop();
    const qint64 elapsed = timer.elapsed();

    // Generous: a loaded machine takes its time to end a pipeline's threads.
    settle([&] { return threaded->threadCount() == 0; }, 15000);
    // GLib keeps idle pool threads for 15 s.
    settle([&] { return processUse().threads <= before.threads; }, 20000);
    const ProcessUse after = processUse();
    printUse("after", after, threaded->threadCount());

    const int leftPlayers = threaded->threadCount();
    const int leftThreads = after.threads - before.threads;
    const int leftFds = after.fds - before.fds;
    const qint64 grownKib = after.rssKib - before.rssKib;
    std::printf("play/stop: %d cycles in %llds over %d files, %d players at once | players left behind=%d | "
                "failed to start=%d | play->Playing median=%lldms | threads %+d | fds %+d | rss %+lld KiB\n",
                cycles, static_cast<long long>(elapsed / 1000), static_cast<int>(files.size()), kSlots, leftPlayers,
                run.failures(), static_cast<long long>(run.medianToPlaying()), leftThreads, leftFds,
                static_cast<long long>(grownKib));
    const bool clean = leftPlayers == 0 && run.failures() == 0 && leftThreads <= 0 && leftFds <= 0;
    if (!clean) {
        std::printf("LEFT BEHIND (pid %lld)\n", static_cast<long long>(QCoreApplication::applicationPid()));
        std::fflush(stdout);
        // A look at the stuck process before it goes: bench/playstop.sh --hold keeps it.
        if (qEnvironmentVariableIsSet("KORVALEN_PLAYSTOP_HOLD"))
            QTest::qWait(qEnvironmentVariableIntValue("KORVALEN_PLAYSTOP_HOLD") * 1000);
        std::_Exit(1);
    }
    delete host;
    if (!threaded->shutdown(ThreadedPlayerFactory::kDefaultShutdownMs))
        std::_Exit(1);
    delete threaded;
    delete module;
    return 0;
}
