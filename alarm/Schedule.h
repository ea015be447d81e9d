// SPDX-License-Identifier: MIT
// The alarm schedule: which weekday time rings next, and the clock and alarm texts.
#pragma once

#include "base/Clock.h"
#include "config/AlarmConfig.h"

#include <QString>

#include <cstdint>

// The next alarm: weekday, hour and minute, plus the calendar day they fall on, so that
// a record whose minute went by without ringing can be told from a future one.
struct NextAlarm {
    int wday = 0;
    int hour = 0;
    int minute = 0;
    std::int64_t dayNumber = 0;
};

// One-character weekday letter for 0 (Sunday) .. 6; empty for any other number.
QString WeekdayLetter(int wday);

// "AM hh:mm:ss(w)" / "PM hh:mm:ss(w)"; the hour 12 is never shown.
QString FormatClockText(const LocalTime& t);
// "AM hh:mm(w)" / "PM hh:mm(w)".
QString FormatAlarmText(int wday, int hour, int minute);
// "AM hh:mm" / "PM hh:mm": a clock time as the alarm's is shown, without the weekday.
QString FormatTimeOfDay(int hour, int minute);

// Today's alarm when it is still ahead of the current minute, else tomorrow's.
NextAlarm ComputeNextAlarmFrom(const AlarmTime (&days)[7], const LocalTime& now);

// The next alarm when the one that has just rung is over: next, the alarm computed from the
// current time, unless the wall clock has gone back to or before the rung alarm's minute (a
// time-server correction, the night the clocks go back); then the first alarm after the rung
// one, so that the same alarm never rings twice.
NextAlarm NextAlarmAfterRung(const AlarmTime (&days)[7], const NextAlarm& next, const NextAlarm& rung);

// The alarm rings in any tick of its minute.
bool IsAlarmDue(const NextAlarm& alarm, const LocalTime& now);
// Whole clock minutes from now's minute to the alarm's; 0 in the alarm minute, negative after it.
std::int64_t MinutesUntilAlarm(const NextAlarm& alarm, const LocalTime& now);
// The alarm's minute is over (it went by without a tick, or the clock jumped past it).
bool IsAlarmPassed(const NextAlarm& alarm, const LocalTime& now);
