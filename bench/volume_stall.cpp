// SPDX-License-Identifier: MIT
// How long the window's thread stalls while an alarm rings over a sound server that has
// stopped answering (a private daemon stopped with SIGSTOP): the longest gap between the
// beats of a 10 ms timer on that thread, from two seconds before the alarm to four after.
// Measured with the volume's calls on a worker thread (as the program runs them) and, as
// the baseline, on the window's own thread.
#include "app/AlarmDlg.h"
#include "audio/VolumeRunner.h"
#include "audio/backends/PulseVolumeBackend.h"
#include "config/AlarmConfig.h"
#include "platform/Autostart.h"
#include "platform/Platform.h"
#include "platform/ShellOpen.h"
#include "support/FakeClock.h"
#include "support/FakeSoundPlayer.h"
#include "support/PulseFixture.h"
#include "ui/Fonts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Monday 2026-12-14 07:30:00 read as UTC.
constexpr std::time_t kAlarmMoment = 1797233400;

// The longest stall of the window's thread, in milliseconds, with the given runner.
qint64 longestStall(PulseFixture& pulse, VolumeRunner& runner)
{
    ShiftedClock clock;
    clock.offset = kAlarmMoment - 2 - SystemClock::instance().now();
    PulseVolumeBackend mixer;
    FakeSoundPlayerFactory players;
    const std::unique_ptr<Platform> platform = makePlatform();
    const std::unique_ptr<ShellOpen> shell = platform->makeShellOpen();
    const std::unique_ptr<Autostart> autostart = platform->makeAutostart();
    CAlarmConfig config(IniLocation(QFile::encodeName(QDir::currentPath()).toStdString()));
    qint64 longest = 0;
    {
        CAlarmDlg dlg(AlarmServices{
            .engine =
                {
                    .config = config,
                    .clock = clock,
                    .volume = mixer,
                    .players = players,
                    .volumeRunner = runner,
                    .shell = *shell,
                },
            .autostart = *autostart,
        });
        dlg.show();
        pulse.pause();
        QElapsedTimer sinceBeat;
        sinceBeat.start();
        QTimer beat;
        beat.setTimerType(Qt::PreciseTimer);
        QObject::connect(&beat, &QTimer::timeout, &dlg, [&] { longest = std::max(longest, sinceBeat.restart()); });
        beat.start(10);
        QTest::qWait(6000);
        beat.stop();
        if (!dlg.engine().ringing())
            std::fprintf(stderr, "volume_stall: the alarm did not start\n");
        pulse.resume();
        dlg.OnStop();
    }
    runner.finish(std::chrono::seconds(10));
    return longest;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    PulseFixture pulse;
    if (!pulse.start()) {
        std::fprintf(stderr, "volume_stall: %s\n", qPrintable(pulse.error()));
        return 1;
    }
    InlineVolumeRunner atOnce;
    const qint64 onWindowThread = longestStall(pulse, atOnce);
    ThreadVolumeRunner worker;
    const qint64 offThread = longestStall(pulse, worker);
    const double ratio = onWindowThread > 0 ? double(offThread) / double(onWindowThread) : 0.0;
    std::printf("volume_stall_ms window_thread=%lld worker=%lld ratio=%.3f\n", static_cast<long long>(onWindowThread),
                static_cast<long long>(offThread), ratio);
    return 0;
}
