// SPDX-License-Identifier: MIT
// The power-saving mode's clock arithmetic: the delay's end, the time left, the wake-up minute.
#include "power/PowerArithmetic.h"

namespace {

constexpr int kMinutesPerDay = 1440;

int MinutesForward(int fromHour, int fromMinute, int toHour, int toMinute)
{
    const int diff = (toHour * 60 + toMinute) - (fromHour * 60 + fromMinute);
    // The remainder of a negative difference is negative in C++, so a day is added and the
    // remainder taken again. From 23:50 to 00:10 the difference is -1420, which gives 20; equal
    // times give 0, not a full day.
    return ((diff % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
}

} // namespace

ClockMinute SuspendTarget(int delayHours, int delayMinutes, int hour, int minute)
{
    const int total = delayHours * 60 + delayMinutes;
    ClockMinute target;
    int carry = 0;
    target.minute = total % 60 + minute;
    if (target.minute >= 60) {
        target.minute -= 60;
        carry = 1;
    }
    // A delay of 1:45 at 23:30 gives minute 75, so 15 with a carry, and hour 1 + 1 + 23 = 25, so
    // the target is 01:15.
    target.hour = total / 60 + carry + hour;
    if (target.hour >= 24)
        target.hour -= 24;
    return target;
}

int SuspendCountdownMinutes(ClockMinute target, int hour, int minute)
{
    return MinutesForward(hour, minute, target.hour, target.minute);
}

WakeUpPlan PlanWakeUp(int alarmHour, int alarmMinute, int wakeLead, int hour, int minute)
{
    WakeUpPlan plan;
    plan.minutesToAlarm = MinutesForward(hour, minute, alarmHour, alarmMinute);
    // An alarm exactly the lead away is not too near: its wake-up is 0 minutes from now.
    plan.tooNear = plan.minutesToAlarm < wakeLead;
    plan.minutesToWakeUp = plan.tooNear ? 0 : plan.minutesToAlarm - wakeLead;
    return plan;
}
