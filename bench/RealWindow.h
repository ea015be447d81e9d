// SPDX-License-Identifier: MIT
// The main window over this system's real services (media module, sound-server client,
// shell-open, login start, the ringing alarm on the session bus), on a clock of the bench's choosing, with the volume's
// calls run inline and its settings in one folder: what the benchmarks drive.
#pragma once

#include "app/AlarmDlg.h"
#include "app/StartupSequence.h"
#include "audio/MediaServices.h"
#include "audio/VolumeRunner.h"
#include "base/Clock.h"
#include "config/AlarmConfig.h"
#include "platform/Autostart.h"
#include "platform/DesktopAlarm.h"
#include "platform/Platform.h"
#include "platform/ShellOpen.h"

#include <QFile>
#include <QString>

#include <memory>

struct RealWindow {
    RealWindow(Clock& clock, const QString& settingsFolder)
        : platform(makePlatform())
        , media(platform->makeModuleLoader(), platform->makeClientSoundPlayers())
        , shell(platform->makeShellOpen())
        , autostart(platform->makeAutostart())
        , desktopAlarm(platform->makeDesktopAlarm())
        , config(IniLocation(QFile::encodeName(settingsFolder).toStdString()))
        , dlg(AlarmServices{
              .engine =
                  {
                      .config = config,
                      .clock = clock,
                      .volume = media.volume(),
                      .players = media.players(),
                      .volumeRunner = volumeRunner,
                      .shell = *shell,
                      .media = &media,
                  },
              .autostart = *autostart,
              .desktopAlarm = desktopAlarm.get(),
          })
    {
        startup.show();
    }

    std::unique_ptr<Platform> platform;
    MediaServices media;
    std::unique_ptr<ShellOpen> shell;
    std::unique_ptr<Autostart> autostart;
    std::unique_ptr<DesktopAlarm> desktopAlarm;
    InlineVolumeRunner volumeRunner;
    CAlarmConfig config;
    CAlarmDlg dlg;
    StartupSequence startup{dlg};
};
