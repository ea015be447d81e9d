// What the main window needs from the system, handed in so tests can put fakes in place.
#pragma once

#include "app/WindowTimers.h"

class Clock;
class VolumeBackend;
class SoundPlayerFactory;
class MediaServices;

struct AlarmServices {
    Clock& clock;
    VolumeBackend& volume;
    SoundPlayerFactory& players;
    WindowTimers::Gate timerGate = {}; // empty: every timer can be created
    // The media module's loader: the bells' own players and whether the module can be
    // used. Null: every sound comes from players.
    MediaServices* media = nullptr;
};
