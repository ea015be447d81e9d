// SPDX-License-Identifier: MIT
// What the main window needs from the system, handed in so tests can put fakes in place. Every
// reference is required: nothing here reaches a real service unless its builder hands one in.
// Built with designated initialisers, so each service is named where it is chosen.
#pragma once

#include "alarm/AlarmEngine.h"

class Autostart;
class DesktopAlarm;

struct AlarmServices {
    // What the engine works with; the window loads its settings record at start, works with it
    // and saves it at close, and opens the About box's mail link and the help page with its shell.
    AlarmEngineServices engine;
    // The login start that the window's menu shows and switches.
    Autostart& autostart;
    // The ringing alarm on the desktop: the lock screen's player, the media keys, a notification.
    // Null: only the window shows it.
    DesktopAlarm* desktopAlarm = nullptr;
};
