// SPDX-License-Identifier: MIT
// The Linux desktop's implementations of what Korvalen needs from the operating system.
#pragma once

#include "platform/Platform.h"

// A factory without data members: its methods need no order among themselves, and the objects they
// return are given no pointer back to it.
class LinuxPlatform final : public Platform {
public:
    std::unique_ptr<SessionPlatform> makeSessionPlatform() override;
    std::unique_ptr<SettingsFolder> makeSettingsFolder() override;
    // The folder goes unchanged to the constructor of UnixSingleInstance; the other methods leave
    // their objects to default construction.
    std::unique_ptr<SingleInstance> makeSingleInstance(const QString& folder) override;
    std::unique_ptr<ShutdownWatcher> makeShutdownWatcher() override;
    std::unique_ptr<Autostart> makeAutostart() override;
    std::unique_ptr<ShellOpen> makeShellOpen() override;
    std::unique_ptr<PowerBackend> makePowerBackend() override;
    std::unique_ptr<ClientSoundPlayers> makeClientSoundPlayers() override;
    std::unique_ptr<ModuleLoader> makeModuleLoader() override;
    std::unique_ptr<DesktopAlarm> makeDesktopAlarm() override;
};
