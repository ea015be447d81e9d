// SPDX-License-Identifier: MIT
// From an alarm's second boundary to the first audible sample on the sink, and from STOP
// or SNOOZE to silence, on a private sound server whose monitor is recorded. The same is
// measured for paplay started and killed at the same moments, as the baseline. Then an
// alarm whose one song cannot be decoded: how much of it sounds, and the longest time the
// window's event loop was held up meanwhile.
#include "app/AlarmDlg.h"
#include "audio/MediaServices.h"
#include "config/AlarmConfig.h"
#include "platform/Autostart.h"
#include "platform/Platform.h"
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
    std::sort(korvalen.begin(), korvalen.end());
    std::sort(baseline.begin(), baseline.end());
    const qint64 km = korvalen[korvalen.size() / 2];
    const qint64 bm = baseline[baseline.size() / 2];
    // A baseline median of 0 ms has no meaningful ratio.
    const QByteArray ratio = bm > 0 ? QByteArray::number(double(km) / double(bm), 'f', 2) : QByteArray("-");
    std::printf(
        "%-26s korvalen median=%lldms worst=%lldms | paplay median=%lldms worst=%lldms | ratio=%s | target %dms\n",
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
    const std::unique_ptr<Platform> platform = makePlatform();
    MediaServices media(platform->makeModuleLoader(), platform->makeClientSoundPlayers());
    const std::unique_ptr<ShellOpen> shell = platform->makeShellOpen();
    const std::unique_ptr<Autostart> autostart = platform->makeAutostart();
    InlineVolumeRunner volumeRunner;
    CAlarmConfig config(IniLocation(QFile::encodeName(QDir::currentPath()).toStdString()));
    CAlarmDlg dlg(AlarmServices{
        .config = config,
        .clock = clock,
        .volume = media.volume(),
        .players = media.players(),
        .volumeRunner = volumeRunner,
        .shell = *shell,
        .autostart = *autostart,
        .media = &media,
    });
    dlg.show();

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
        dlg.ComputeNextAlarm();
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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    InstallFontSubstitutions();

    PulseFixture pulse;
    if (!pulse.start()) {
        std::fprintf(stderr, "sound server: %s\n", qPrintable(pulse.error()));
        return 1;
    }
    const QString song = MakeTone(dir.path(), QStringLiteral("song.wav"), 5.0);
    QFile ini(dir.filePath(QStringLiteral("Korvalen.ini")));
    if (song.isEmpty() || !ini.open(QIODevice::WriteOnly))
        return 1;
    ini.write("[MUSIC]\nMUSIC1_CHK=1\nMUSIC1=" + song.toUtf8() + "\nMAX_VOLUME=100\n[SNOOZE]\nSNZ_CHK=1\n");
    ini.close();

    // The program's own services: the media module's players on their threads.
    const std::unique_ptr<Platform> platform = makePlatform();
    MediaServices media(platform->makeModuleLoader(), platform->makeClientSoundPlayers());
    const std::unique_ptr<ShellOpen> shell = platform->makeShellOpen();
    const std::unique_ptr<Autostart> autostart = platform->makeAutostart();
    InlineVolumeRunner volumeRunner;
    ShiftedClock clock;
    CAlarmConfig config(IniLocation(QFile::encodeName(QDir::currentPath()).toStdString()));
    CAlarmDlg dlg(AlarmServices{
        .config = config,
        .clock = clock,
        .volume = media.volume(),
        .players = media.players(),
        .volumeRunner = volumeRunner,
        .shell = *shell,
        .autostart = *autostart,
        .media = &media,
    });
    dlg.show();

    Figures korvalen, stopBaseline;
    std::vector<qint64> snoozeSilence;
    for (int i = 0; i < 2 * runs; ++i) {
        const bool snooze = i % 2 == 1;
        pulse.setSinkVolumePercent(100);
        // The recorder blocks until its first data arrives: start it before the alarm is set.
        pulse.startRecording();
        const qint64 boundary = boundaryAfter(2500);
        clock.offset = kAlarmMoment - static_cast<std::time_t>(boundary / 1000);
        dlg.ComputeNextAlarm();
        waitUntil(boundary + 1500);
        const qint64 pressed = nowMs();
        if (snooze)
            dlg.OnSnooze();
        else
            dlg.OnStop();
        QTest::qWait(600);
        if (snooze)
            dlg.OnStop();
        int rate = 0;
        qint64 started = 0;
        const QVector<qint16> samples = pulse.stopRecording(&rate, &started);
        const qint64 first = FirstSoundMs(samples, rate);
        const qint64 last = LastSoundMs(samples, rate);
        if (first < 0) {
            std::fprintf(stderr, "run %d: no sound\n", i);
            continue;
        }
        korvalen.firstSound.push_back(started + first - boundary);
        (snooze ? snoozeSilence : korvalen.silence).push_back(std::max<qint64>(0, started + last - pressed));
    }

    for (int i = 0; i < runs; ++i) {
        pulse.startRecording();
        const qint64 boundary = boundaryAfter(1000);
        waitUntil(boundary);
        QProcess paplay;
        paplay.start(QStringLiteral("paplay"), {song});
        waitUntil(boundary + 1500);
        const qint64 pressed = nowMs();
        paplay.kill();
        paplay.waitForFinished(2000);
        QTest::qWait(600);
        int rate = 0;
        qint64 started = 0;
        const QVector<qint16> samples = pulse.stopRecording(&rate, &started);
        const qint64 first = FirstSoundMs(samples, rate);
        if (first < 0)
            continue;
        stopBaseline.firstSound.push_back(started + first - boundary);
        stopBaseline.silence.push_back(std::max<qint64>(0, started + LastSoundMs(samples, rate) - pressed));
    }
    dlg.SaveForShutdown();
    if (korvalen.firstSound.empty() || korvalen.silence.empty() || snoozeSilence.empty()
        || stopBaseline.firstSound.empty()) {
        std::fprintf(stderr, "not enough measurements\n");
        return 1;
    }
    print("boundary->first sound", korvalen.firstSound, stopBaseline.firstSound, 300);
    print("STOP->silence", korvalen.silence, stopBaseline.silence, 100);
    print("SNOOZE->silence", snoozeSilence, stopBaseline.silence, 100);
    dlg.timers().KillTimer(IDT_CLOCK); // this window rings no more
    brokenSong(clock, pulse, std::max(1, runs / 2));
    return 0;
}
