// SPDX-License-Identifier: MIT
// The next alarm from the weekday records, and the clock and alarm texts.
#include "alarm/Schedule.h"

namespace {

// Minutes since 1970-01-01 00:00 of the local calendar.
std::int64_t minuteKey(std::int64_t dayNumber, int hour, int minute)
{
    // A day has 1440 minutes, so keys order times across midnight: day 1 at 06:30 gives 1440 + 390
    // = 1830.
    return dayNumber * 1440 + hour * 60 + minute;
}

QString twelveHour(int hour, QString& rest)
{
    // Noon becomes "PM 00" and 23 becomes "PM 11"; midnight stays "AM 00".
    if (hour >= 12) {
        rest = QString::asprintf("%02d", hour - 12);
        return QStringLiteral("PM ");
    }
    rest = QString::asprintf("%02d", hour);
    return QStringLiteral("AM ");
}

} // namespace

QString WeekdayLetter(int wday)
{
    static const char16_t* const letters[7] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
    if (wday < 0 || wday > 6)
        return QString();
    return QString::fromUtf16(letters[wday]);
}

QString FormatClockText(const LocalTime& t)
{
    QString hh;
    const QString half = twelveHour(t.hour, hh);
    return half + hh + QString::asprintf(":%02d:%02d(", t.minute, t.second) + WeekdayLetter(t.weekday) + u')';
}

QString FormatAlarmText(int wday, int hour, int minute)
{
    return FormatTimeOfDay(hour, minute) + u'(' + WeekdayLetter(wday) + u')';
}

QString FormatTimeOfDay(int hour, int minute)
{
    QString hh;
    const QString half = twelveHour(hour, hh);
    return half + hh + QString::asprintf(":%02d", minute);
}

namespace {

// Today's alarm when it is still ahead of the given minute of that day, else tomorrow's.
NextAlarm nextFrom(const AlarmTime (&days)[7], int weekday, std::int64_t dayNumber, int hour, int minute)
{
    // A weekday outside 0 to 6 would index past the seven records; Sunday's record is used
    // instead.
    const int d = (weekday >= 0 && weekday <= 6) ? weekday : 0;
    const int h = days[d].nHour;
    // The stored minute counts steps of five: index 11 is minute 55.
    const int m = days[d].nMinuteIndex * 5;
    // Strictly later: at 07:30 a 07:30 alarm already yields tomorrow's, which moves the schedule
    // past an alarm that has just rung.
    if (h > hour || (h == hour && m > minute))
        return NextAlarm{d, h, m, dayNumber};
    const int tomorrow = d == 6 ? 0 : d + 1;
    return NextAlarm{tomorrow, days[tomorrow].nHour, days[tomorrow].nMinuteIndex * 5, dayNumber + 1};
}

std::int64_t minuteKey(const NextAlarm& alarm)
{
    return minuteKey(alarm.dayNumber, alarm.hour, alarm.minute);
}

} // namespace

NextAlarm ComputeNextAlarmFrom(const AlarmTime (&days)[7], const LocalTime& now)
{
    return nextFrom(days, now.weekday, now.dayNumber(), now.hour, now.minute);
}

NextAlarm NextAlarmAfterRung(const AlarmTime (&days)[7], const NextAlarm& next, const NextAlarm& rung)
{
    // If 07:00 rang and the clock then went back to 06:58, next is that same 07:00 again; the keys
    // are equal, so the search restarts from the rung minute and gives the following day's alarm.
    if (minuteKey(next) > minuteKey(rung))
        return next;
    return nextFrom(days, rung.wday, rung.dayNumber, rung.hour, rung.minute);
}

bool IsAlarmDue(const NextAlarm& alarm, const LocalTime& now)
{
    // The calendar day is not compared; OnClockTick first replaces a record whose minute has
    // passed.
    return alarm.wday == now.weekday && alarm.hour == now.hour && alarm.minute == now.minute;
}

std::int64_t MinutesUntilAlarm(const NextAlarm& alarm, const LocalTime& now)
{
    // At 23:59 an alarm at 00:00 the next day is 1 minute away, the value PrepareAlarmSound waits
    // for.
    return minuteKey(alarm.dayNumber, alarm.hour, alarm.minute) - minuteKey(now.dayNumber(), now.hour, now.minute);
}

bool IsAlarmPassed(const NextAlarm& alarm, const LocalTime& now)
{
    return MinutesUntilAlarm(alarm, now) < 0;
}
