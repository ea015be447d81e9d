// What the main window needs from the system, handed in so tests can put fakes in place.
#pragma once

#include "alarm/WindowTimers.h"
#include "audio/VolumeRunner.h"
#include "base/ProcessShellOpen.h"

class CAlarmConfig;
class Clock;
class VolumeBackend;
class SoundPlayerFactory;
class MediaServices;
class PowerBackend;

struct AlarmServices {
    // The settings record the window loads at start, works with and saves at close.
    CAlarmConfig& config;
    Clock& clock;
    VolumeBackend& volume;
    SoundPlayerFactory& players;
    WindowTimers::Gate timerGate = {}; // empty: every timer can be created
    // Where the master volume's calls run; by default at once, on the window's thread.
    VolumeRunner& volumeRunner = InlineVolumeRunner::shared();
    // The media module's loader: the bells' own players and whether the module can be
    // used. Null: every sound comes from players.
    MediaServices* media = nullptr;
    // Opens the launch target, the test target, the About box's mail link and the help page.
    ShellOpen& shell = ProcessShellOpen::shared();
    // Suspend, wake-up and staying awake. Null: the machine cannot be suspended from here.
    PowerBackend* power = nullptr;
};
