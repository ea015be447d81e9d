// SPDX-License-Identifier: MIT
// What Korvalen needs from the operating system, built by one factory at the program's
// composition root (main and CAlarmApp) and handed on from there. Each platform's
// implementations live in a folder of their own beside platform/linux/, chosen by
// platform/CMakeLists.txt, which also defines this factory.
#pragma once

#include <QString>

#include <memory>

class Autostart;
class ClientSoundPlayers;
class DesktopAlarm;
class ModuleLoader;
class PowerBackend;
class SessionPlatform;
class SettingsFolder;
class ShellOpen;
class ShutdownWatcher;
class SingleInstance;

class Platform {
public:
    virtual ~Platform() = default;

    // Before the application object exists.
    virtual std::unique_ptr<SessionPlatform> makeSessionPlatform() = 0;
    virtual std::unique_ptr<SettingsFolder> makeSettingsFolder() = 0;
    // The rest once it exists. The guard of the settings folder at folder.
    virtual std::unique_ptr<SingleInstance> makeSingleInstance(const QString& folder) = 0;
    virtual std::unique_ptr<ShutdownWatcher> makeShutdownWatcher() = 0;
    virtual std::unique_ptr<Autostart> makeAutostart() = 0;
    virtual std::unique_ptr<ShellOpen> makeShellOpen() = 0;
    // Reaches no system service before its first call that needs one.
    virtual std::unique_ptr<PowerBackend> makePowerBackend() = 0;
    virtual std::unique_ptr<ClientSoundPlayers> makeClientSoundPlayers() = 0;
    virtual std::unique_ptr<ModuleLoader> makeModuleLoader() = 0;
    // Reaches no service before the first alarm starts.
    virtual std::unique_ptr<DesktopAlarm> makeDesktopAlarm() = 0;
};

// This system's implementations; defined in the folder that platform/CMakeLists.txt chose.
std::unique_ptr<Platform> makePlatform();
