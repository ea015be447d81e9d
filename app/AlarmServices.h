// SPDX-License-Identifier: MIT
// What the main window needs from the system, handed in so tests can put fakes in place. Every
// reference is required: nothing here reaches a real service unless its builder hands one in.
// Built with designated initialisers, so each service is named where it is chosen.
#pragma once

#include "alarm/WindowTimers.h"
#include "audio/VolumeRunner.h"
#include "platform/ShellOpen.h"

class Autostart;
class CAlarmConfig;
class Clock;
class DesktopAlarm;
class MediaServices;
class PowerBackend;
class SoundPlayerFactory;
class VolumeBackend;

struct AlarmServices {
    // The settings record the window loads at start, works with and saves at close.
    CAlarmConfig& config;
    Clock& clock;
    VolumeBackend& volume;
    SoundPlayerFactory& players;
    // Where the master volume's calls run: at once on the window's thread, or on a worker.
    VolumeRunner& volumeRunner;
    // Opens the launch target, the test target, the About box's mail link and the help page.
    ShellOpen& shell;
    // The login start that the window's menu shows and switches.
    Autostart& autostart;
    WindowTimers::Gate timerGate = {}; // empty: every timer can be created
    // The media module's loader: the bells' own players and whether the module can be
    // used. Null: every sound comes from players.
    MediaServices* media = nullptr;
    // Suspend, wake-up and staying awake. Null: the machine cannot be suspended from here.
    PowerBackend* power = nullptr;
    // The ringing alarm on the desktop: the lock screen's player, the media keys, a notification.
    // Null: only the window shows it.
    DesktopAlarm* desktopAlarm = nullptr;
};
