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

// Work begun on a thread of its own; ends before its object does.
class BackgroundWork {
public:
    virtual ~BackgroundWork() = default;
    // Returns once the work is done; any thread may call it, more than once.
    virtual void wait() = 0;
};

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
    // The path of the file of that name among the program's own cache files: what it has worked
    // out before and may lose at any time. Its folder may not exist yet.
    virtual QString cacheFilePath(const QString& name) const = 0;
    // How long this process has run, as far as the system can tell (start-up marks); negative
    // when it cannot.
    virtual double msecsSinceProcessStart() const = 0;
    // Once the window is painted: gives back the memory that its first paint needed and the
    // idle window does not (the pages of the font files read for it, which come back unseen
    // when a glyph not drawn before is needed). Changes nothing the program sees; only the
    // window's thread may call it.
    virtual void releaseIdleMemory() = 0;
    // Before any thread starts: keeps the heap from growing with each sound played. Every
    // player and the media framework's pipelines run on short-lived threads; left to
    // itself, the allocator gives such threads heaps of their own and keeps freed blocks
    // of a size it has once seen, so the process's memory grew with each alarm.
    virtual void limitHeapGrowth() = 0;
    // Before the application object, once limitHeapGrowth has run: begins reading the
    // system's font configuration on a thread of its own, while the application object
    // connects to the display. Whatever measures the first font waits for it first; the font
    // library would otherwise read it itself, on the thread that asked, before the window
    // can be placed.
    virtual std::unique_ptr<BackgroundWork> startFontSetUp() = 0;
};

// This system's implementations; defined in the folder that platform/CMakeLists.txt chose.
std::unique_ptr<Platform> makePlatform();
