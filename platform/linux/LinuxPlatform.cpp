// SPDX-License-Identifier: MIT
// makePlatform() on Linux: the factory of the Linux implementations of the platform interfaces.
#include "platform/linux/LinuxPlatform.h"

#include "platform/linux/ClientSoundPlayer.h"
#include "platform/linux/DlModuleLoader.h"
#include "platform/linux/LinuxSessionPlatform.h"
#include "platform/linux/LogindPowerBackend.h"
#include "platform/linux/PosixShutdownWatcher.h"
#include "platform/linux/ProcessShellOpen.h"
#include "platform/linux/SessionDesktopAlarm.h"
#include "platform/linux/UnixSingleInstance.h"
#include "platform/linux/XdgAutostart.h"
#include "platform/linux/XdgSettingsFolder.h"

// Builds the Linux objects behind the platform interfaces, so that callers hold interface pointers
// and need not name a Linux class. Control starts at makePlatform(), whose LinuxPlatform then
// makes one object per call and hands its ownership to the caller. Nothing is cached here: calling
// a method twice gives two objects.
std::unique_ptr<Platform> makePlatform()
{
    return std::make_unique<LinuxPlatform>();
}

std::unique_ptr<SessionPlatform> LinuxPlatform::makeSessionPlatform()
{
    // The object keeps no state: what choosePlatform() decides goes into QT_QPA_PLATFORM, where
    // canShowWindows() reads it back, even on another instance.
    return std::make_unique<LinuxSessionPlatform>();
}

std::unique_ptr<SettingsFolder> LinuxPlatform::makeSettingsFolder()
{
    return std::make_unique<XdgSettingsFolder>();
}

std::unique_ptr<SingleInstance> LinuxPlatform::makeSingleInstance(const QString& folder)
{
    return std::make_unique<UnixSingleInstance>(folder);
}

std::unique_ptr<ShutdownWatcher> LinuxPlatform::makeShutdownWatcher()
{
    return std::make_unique<PosixShutdownWatcher>();
}

std::unique_ptr<Autostart> LinuxPlatform::makeAutostart()
{
    return std::make_unique<XdgAutostart>();
}

std::unique_ptr<ShellOpen> LinuxPlatform::makeShellOpen()
{
    return std::make_unique<ProcessShellOpen>();
}

std::unique_ptr<PowerBackend> LinuxPlatform::makePowerBackend()
{
    // The constructor's defaults apply: 5000 ms for an answer on the bus, 60000 ms for the resume.
    // No parent is passed, so the unique_ptr alone owns the object.
    return std::make_unique<LogindPowerBackend>();
}

std::unique_ptr<ClientSoundPlayers> LinuxPlatform::makeClientSoundPlayers()
{
    return std::make_unique<ClientSoundPlayerFactory>();
}

std::unique_ptr<ModuleLoader> LinuxPlatform::makeModuleLoader()
{
    return std::make_unique<DlModuleLoader>();
}

std::unique_ptr<DesktopAlarm> LinuxPlatform::makeDesktopAlarm()
{
    return std::make_unique<SessionDesktopAlarm>();
}
