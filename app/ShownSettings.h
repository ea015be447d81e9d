// SPDX-License-Identifier: MIT
// What the main window shows from the settings record and may be out of date: the next alarm,
// computed from the weekday times, and the status text, written from what the alarm plays or
// opens. A dialog that sets a key they come from makes them stale until they are refreshed.
#pragma once

#include "config/SettingsKeys.h"

class ShownSettings {
public:
    struct Stale {
        bool schedule = false; // a weekday time was set since the next alarm was computed
        bool status = false;   // a key the status text shows was set since it was written
    };

    // A key of the record was set (the record's change listener).
    void heard(SettingId id);
    // What is out of date; from now on up to date again.
    Stale take();

private:
    Stale m_stale;
};
