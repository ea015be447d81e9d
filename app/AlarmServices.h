// What the main window needs from the system, handed in so tests can put fakes in place.
#pragma once

#include "app/WindowTimers.h"
#include "audio/VolumeRunner.h"

class Clock;
class VolumeBackend;
class SoundPlayerFactory;

struct AlarmServices {
    Clock& clock;
    VolumeBackend& volume;
    SoundPlayerFactory& players;
    WindowTimers::Gate timerGate = {}; // empty: every timer can be created
    // Where the master volume's calls run; by default at once, on the window's thread.
    VolumeRunner& volumeRunner = InlineVolumeRunner::shared();
};
