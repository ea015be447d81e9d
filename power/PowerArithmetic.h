// SPDX-License-Identifier: MIT
// The clock arithmetic of the power-saving mode: where a delay ends, how long is left, and
// when to wake the machine before the alarm. Clock minutes only; seconds and weekdays play no part.
#pragma once

struct ClockMinute {
    int hour = 0;   // 0..23
    int minute = 0; // 0..59
};

// The clock time a delay of hours:minutes ends, counted from now (hour:minute). The delay is
// at most 24 hours, so the end wraps past midnight at most once.
ClockMinute SuspendTarget(int delayHours, int delayMinutes, int hour, int minute);

// Whole clock minutes from now forward to the target's clock time, 0..1439.
int SuspendCountdownMinutes(ClockMinute target, int hour, int minute);

struct WakeUpPlan {
    int minutesToAlarm = 0;  // A: from now to the alarm's clock time, 0..1439
    bool tooNear = false;    // A is less than the lead: no wake-up, no suspend
    int minutesToWakeUp = 0; // B = A - lead, valid when not tooNear
};

// When to wake the machine: lead minutes before the alarm's next clock time.
WakeUpPlan PlanWakeUp(int alarmHour, int alarmMinute, int wakeLead, int hour, int minute);
