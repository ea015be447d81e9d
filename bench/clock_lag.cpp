// SPDX-License-Identifier: MIT
// Measures how long after each wall-clock second boundary the main window's clock text
// changes, over a run of ticks; prints the median and the worst lag in milliseconds.
#include "app/AlarmDlg.h"
#include "base/Clock.h"
#include "config/AlarmConfig.h"
#include "platform/Autostart.h"
#include "platform/Platform.h"
#include "platform/ShellOpen.h"
#include "support/FakeSoundPlayer.h"
#include "support/FakeVolumeBackend.h"
#include "ui/Fonts.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 60;
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());

    FakeVolumeBackend volume;
    FakeSoundPlayerFactory players;
    InlineVolumeRunner volumeRunner;
    const std::unique_ptr<Platform> platform = makePlatform();
    const std::unique_ptr<ShellOpen> shell = platform->makeShellOpen();
    const std::unique_ptr<Autostart> autostart = platform->makeAutostart();
    CAlarmConfig config(IniLocation(QFile::encodeName(QDir::currentPath()).toStdString()));
    CAlarmDlg dlg(AlarmServices{
        .engine =
            {
                .config = config,
                .clock = SystemClock::instance(),
                .volume = volume,
                .players = players,
                .volumeRunner = volumeRunner,
                .shell = *shell,
            },
        .autostart = *autostart,
    });
    dlg.show();

    auto* clock = dlg.control<QLabel>(MainWindowId::Clock);
    std::vector<int> lags;
    QString last = clock->text();
    // Connected after the window's own handler, so this runs once the text is set.
    QObject::connect(&dlg.engine().timers(), &WindowTimers::timeout, &dlg, [&](int id) {
        if (id != IDT_CLOCK || clock->text() == last)
            return;
        last = clock->text();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        int lag = static_cast<int>(now % 1000);
        if (lag > 900)
            lag -= 1000; // changed early, before the boundary
        lags.push_back(lag);
        if (static_cast<int>(lags.size()) >= seconds)
            QCoreApplication::quit();
    });
    app.exec();
    dlg.SaveForShutdown();
    std::sort(lags.begin(), lags.end());
    std::printf("clock_lag_ms median=%d worst=%d ticks=%zu\n", lags[lags.size() / 2], lags.back(), lags.size());
    return 0;
}
