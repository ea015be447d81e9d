// SPDX-License-Identifier: MIT
// From an alarm's second boundary to the first audible sample on the sink, for a WAV, an MP3
// and a MIDI song, the bell, the first alarm after a resume and the sound after a snooze
// pause, each against paplay started at the same moment; that nothing is heard before the
// boundary while the sound waits pre-rolled; the same on a sink muted before the alarm (heard
// once the alarm unmutes it); and from STOP or SNOOZE to silence, against
// paplay killed at the same moment. All on a private sound server whose monitor is recorded.
// Then an alarm whose one song cannot be decoded: how much of it sounds, and the longest time
// the window's event loop was held up meanwhile.
#include "RealWindow.h"
#include "app/AlarmDlg.h"
#include "audio/MediaServices.h"
#include "audio/SongRotation.h"
#include "config/AlarmConfig.h"
#include "platform/Autostart.h"
#include "platform/Platform.h"
#include "platform/PowerBackend.h"
#include "platform/ShellOpen.h"
#include "support/FakeClock.h"
#include "support/PulseFixture.h"
#include "support/SoundFiles.h"
#include "ui/Fonts.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Monday 2026-12-14 07:30:00 read as UTC.
constexpr std::time_t kAlarmMoment = 1797233400;

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The next second boundary at least leadMs away.
qint64 boundaryAfter(int leadMs)
{
    return (nowMs() + leadMs) / 1000 * 1000 + 1000;
}

void waitUntil(qint64 ms)
{
    while (nowMs() < ms)
        QTest::qWait(static_cast<int>(std::min<qint64>(ms - nowMs(), 5)));
}

struct Figures {
    std::vector<qint64> firstSound;
    std::vector<qint64> silence;
};

void print(const char* what, std::vector<qint64> korvalen, std::vector<qint64> baseline, int target)
{
    if (korvalen.empty() || baseline.empty()) {
        std::printf("%-26s not enough measurements\n", what);
        return;
    }
    std::sort(korvalen.begin(), korvalen.end());
    std::sort(baseline.begin(), baseline.end());
    const qint64 km = korvalen[korvalen.size() / 2];
    const qint64 bm = baseline[baseline.size() / 2];
    // A baseline median of 0 ms has no meaningful ratio.
    const QByteArray ratio = bm > 0 ? QByteArray::number(double(km) / double(bm), 'f', 2) : QByteArray("-");
    std::printf("%-26s korvalen median=%lldms worst=%lldms | paplay median=%lldms worst=%lldms | ratio=%s | target "
                "median %dms\n",
                what, static_cast<long long>(km), static_cast<long long>(korvalen.back()), static_cast<long long>(bm),
                static_cast<long long>(baseline.back()), ratio.constData(), target);
}

bool writeIni(const QString& dir, const QByteArray& text)
{
    QFile ini(QDir(dir).filePath(QStringLiteral("Korvalen.ini")));
    return ini.open(QIODevice::WriteOnly) && ini.write(text) == text.size();
}

// An alarm whose one song is undecodable, rung `runs` times for ten seconds each.
void brokenSong(ShiftedClock& clock, PulseFixture& pulse, int runs)
{
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const QString song = dir.filePath(QStringLiteral("broken.mp3"));
    QFile file(song);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(20000, '\x5a')) != 20000
        || !writeIni(dir.path(), "[MUSIC]\nMUSIC1_CHK=1\nMUSIC1=" + song.toUtf8() + "\nMAX_VOLUME=100\n"))
        return;
    file.close();
    RealWindow window(clock, QDir::currentPath());
    CAlarmDlg& dlg = window.dlg;

    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &dlg, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    std::vector<qint64> firstSound, gaps, silences;
    std::vector<double> shares;
    for (int i = 0; i < runs; ++i) {
        pulse.startRecording();
        const qint64 boundary = boundaryAfter(2500);
        clock.offset = kAlarmMoment - static_cast<std::time_t>(boundary / 1000);
        dlg.engine().ComputeNextAlarm();
        waitUntil(boundary - 200);
        longestGap = 0;
        sinceTick.start();
        ticker.start(10);
        waitUntil(boundary + 10000);
        ticker.stop();
        dlg.OnStop();
        QTest::qWait(300);
        int rate = 0;
        qint64 started = 0;
        const QVector<qint16> samples = pulse.stopRecording(&rate, &started);
        const qint64 first = FirstSoundMs(samples, rate);
        if (first < 0) {
            std::fprintf(stderr, "broken song, run %d: no sound\n", i);
            continue;
        }
        firstSound.push_back(started + first - boundary);
        // Sounding: heard within each half second (the bell has a quiet tail of its own).
        shares.push_back(SoundingShare(samples, rate, boundary + 1000 - started, 500));
        silences.push_back(LongestSilenceMs(samples, rate, boundary + 1000 - started));
        gaps.push_back(longestGap);
    }
    dlg.SaveForShutdown();
    if (shares.empty())
        return;
    std::sort(firstSound.begin(), firstSound.end());
    std::sort(shares.begin(), shares.end());
    std::sort(gaps.begin(), gaps.end());
    std::sort(silences.begin(), silences.end());
    std::printf("broken song: boundary->first sound median=%lldms worst=%lldms | sounding from its first second "
                "median=%.0f%% worst=%.0f%% (target 95%%) | longest silence worst=%lldms | longest event-loop gap "
                "worst=%lldms (target 100ms)\n",
                static_cast<long long>(firstSound[firstSound.size() / 2]), static_cast<long long>(firstSound.back()),
                100 * shares[shares.size() / 2], 100 * shares.front(), static_cast<long long>(silences.back()),
                static_cast<long long>(gaps.back()));
}

// How a case's alarm is rung.
enum class Ring {
    Alarm,  // the alarm's second
    Resume, // the alarm's second, with a resume from standby announced 2.5 s before it
    Snooze, // the end of a snooze pause
};

struct Case {
    const char* name;
    QString sound;    // what the alarm plays: a song, or the bell when it is a bell
    QString baseline; // what paplay plays at the same moment
    bool bell = false;
    Ring ring = Ring::Alarm;
    bool muted = false; // the sink is muted before the alarm: it is heard once the alarm unmutes it
};

struct Results {
    std::vector<qint64> firstSound, baseline;
    int early = 0; // runs in which something was heard before the boundary
};

// Sound heard more than this before the boundary counts as early (the recording's start is
// known to within a few tens of milliseconds).
constexpr qint64 kEarlyToleranceMs = 30;

class Bench {
public:
    Bench(PulseFixture& pulse, const QString& dir)
        : m_pulse(pulse)
        , m_dir(dir)
        , m_window(clock, dir)
    {
    }
    ~Bench()
    {
        m_dlg.SaveForShutdown();
        m_dlg.engine().timers().KillTimer(IDT_CLOCK);
    }

    bool use(const Case& c)
    {
        const QByteArray song =
            c.bell ? QByteArray("MUSIC1_CHK=0\n") : "MUSIC1_CHK=1\nMUSIC1=" + c.sound.toUtf8() + "\n";
        if (!writeIni(m_dir, "[MUSIC]\n" + song + "MAX_VOLUME=100\n[SNOOZE]\nSNZ_CHK=1\nSNZ_CNT=6\nSNZ_INTVL=0\n"))
            return false;
        m_config.Load();
        return true;
    }

    // One alarm of the case; STOP or SNOOZE 1.5 s after the sound began.
    void run(const Case& c, Results& results)
    {
        m_pulse.setSinkVolumePercent(100);
        m_pulse.setSinkMuted(c.muted);
        // The recorder blocks until its first data arrives: start it before the alarm is set.
        m_pulse.startRecording();
        // Seven seconds ahead: the back end is loaded on the first tick of the minute before
        // the alarm, and the sound pre-rolled on the ticks of its last five seconds.
        qint64 boundary = boundaryAfter(7000);
        clock.offset = kAlarmMoment - static_cast<std::time_t>(boundary / 1000);
        m_dlg.engine().ComputeNextAlarm();
        if (c.ring == Ring::Resume) {
            waitUntil(boundary - 2500);
            m_dlg.engine().OnPowerBroadcast(PBT_APMRESUMEAUTOMATIC);
        }
        if (c.ring == Ring::Snooze) {
            // Rung and snoozed; the clock is then set on to eight seconds before the pause
            // ends, and the pause's own timer is replaced by a call at its exact moment.
            waitUntil(boundary + 1500);
            const std::time_t pressed = clock.now();
            const qint64 pressedMs = nowMs();
            m_dlg.OnSnooze();
            QTest::qWait(600);
            int rate = 0;
            qint64 started = 0;
            const QVector<qint16> samples = m_pulse.stopRecording(&rate, &started);
            m_snoozeSilence.push_back(std::max<qint64>(0, started + LastSoundMs(samples, rate) - pressedMs));
            m_dlg.engine().timers().KillTimer(IDT_SNOOZE);
            const std::time_t pauseEnds = pressed + 60;
            clock.offset += pauseEnds - 8 - clock.now();
            m_pulse.startRecording();
            boundary = (static_cast<qint64>(pauseEnds - clock.offset)) * 1000;
            waitUntil(boundary);
            boundary = nowMs();
            m_dlg.engine().OnTimer(IDT_SNOOZE);
        }
        waitUntil(boundary + 1500);
        const qint64 pressed = nowMs();
        m_dlg.OnStop();
        QTest::qWait(600);
        int rate = 0;
        qint64 started = 0;
        const QVector<qint16> samples = m_pulse.stopRecording(&rate, &started);
        const qint64 first = FirstSoundMs(samples, rate);
        if (first < 0) {
            std::fprintf(stderr, "%s: no sound\n", c.name);
            return;
        }
        if (started + first < boundary - kEarlyToleranceMs) {
            ++results.early;
            std::fprintf(stderr, "%s: heard %lldms before the boundary\n", c.name,
                         static_cast<long long>(boundary - started - first));
            return;
        }
        results.firstSound.push_back(started + first - boundary);
        m_stopSilence.push_back(std::max<qint64>(0, started + LastSoundMs(samples, rate) - pressed));
    }

    // paplay started at a second boundary, killed 1.5 s later.
    void runBaseline(const Case& c, Results& results)
    {
        m_pulse.setSinkMuted(false);
        m_pulse.startRecording();
        const qint64 boundary = boundaryAfter(1000);
        waitUntil(boundary);
        QProcess paplay;
        paplay.start(QStringLiteral("paplay"), {c.baseline});
        waitUntil(boundary + 1500);
        const qint64 pressed = nowMs();
        paplay.kill();
        paplay.waitForFinished(2000);
        QTest::qWait(600);
        int rate = 0;
        qint64 started = 0;
        const QVector<qint16> samples = m_pulse.stopRecording(&rate, &started);
        const qint64 first = FirstSoundMs(samples, rate);
        if (first < 0)
            return;
        results.baseline.push_back(started + first - boundary);
        m_paplaySilence.push_back(std::max<qint64>(0, started + LastSoundMs(samples, rate) - pressed));
    }

    void printSilences() const
    {
        print("STOP->silence", m_stopSilence, m_paplaySilence, 10);
        print("SNOOZE->silence", m_snoozeSilence, m_paplaySilence, 10);
    }

    ShiftedClock clock;

private:
    PulseFixture& m_pulse;
    QString m_dir;
    RealWindow m_window;
    CAlarmConfig& m_config = m_window.config;
    CAlarmDlg& m_dlg = m_window.dlg;
    std::vector<qint64> m_stopSilence, m_snoozeSilence, m_paplaySilence;
};

// The bell as a file paplay can play: the bell file, or the compiled-in bell written out.
QString bellFile(const QString& dir)
{
    SongRotation rotation;
    rotation.BuildSongMask(SongSlots{});
    const QString bell = rotation.PlayNextSong();
    if (!bell.startsWith(QLatin1String(":/")))
        return QFileInfo(bell).absoluteFilePath();
    const QString copy = QDir(dir).filePath(QStringLiteral("bell-copy.wav"));
    QFile::remove(copy);
    return QFile::copy(bell, copy) ? copy : QString();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());

    PulseFixture pulse;
    if (!pulse.start()) {
        std::fprintf(stderr, "sound server: %s\n", qPrintable(pulse.error()));
        return 1;
    }
    const QString wav = MakeTone(dir.path(), QStringLiteral("song.wav"), 5.0);
    const QString mp3 = MakeTone(dir.path(), QStringLiteral("song.mp3"), 5.0);
    const QString bell = bellFile(dir.path());
    if (wav.isEmpty() || mp3.isEmpty() || bell.isEmpty()) {
        std::fprintf(stderr, "could not make the sound files\n");
        return 1;
    }
    // paplay cannot play MIDI: the MIDI song is measured against the WAV.
    const std::vector<Case> cases = {
        {"WAV", wav, wav},
        {"MP3", mp3, mp3},
        {"MIDI", MidiTestFile(), wav},
        {"bell", bell, bell, true},
        {"after resume (WAV)", wav, wav, false, Ring::Resume},
        {"snooze's end (WAV)", wav, wav, false, Ring::Snooze},
        {"muted sink (WAV)", wav, wav, false, Ring::Alarm, true},
        {"muted sink (bell)", bell, bell, true, Ring::Alarm, true},
    };

    int early = 0;
    {
        Bench bench(pulse, dir.path());
        for (const Case& c : cases) {
            Results results;
            if (!bench.use(c))
                return 1;
            for (int i = 0; i < runs; ++i) {
                bench.run(c, results);
                bench.runBaseline(c, results);
            }
            early += results.early;
            const QByteArray label = QByteArray("first sound: ") + c.name;
            print(label.constData(), results.firstSound, results.baseline, 50);
        }
        bench.printSilences();
        std::printf("heard before the boundary: %d runs (target 0)\n", early);
    }

    ShiftedClock clock;
    brokenSong(clock, pulse, std::max(1, runs / 2));
    return early == 0 ? 0 : 2;
}
