// SPDX-License-Identifier: MIT
// The clock that tests set by hand.
#include "support/FakeClock.h"

// Converts between calendar fields and a count of seconds without a time zone. set() computes
// m_now from the fields and advance() adds to it; both end in update(), which rebuilds m_local, so
// the two always agree.
LocalTime MakeLocalTime(int year, int month, int day, int hour, int minute, int second)
{
    LocalTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    const std::int64_t days = t.dayNumber();
    // The remainder lies in -6..6, so adding 11 keeps the sum positive before 1970; day 0 gives 11
    // % 7 = 4, Thursday with Sunday as 0.
    t.weekday = static_cast<int>(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday
    return t;
}

void FakeClock::set(int year, int month, int day, int hour, int minute, int second)
{
    const LocalTime t = MakeLocalTime(year, month, day, hour, minute, second);
    m_now = static_cast<std::time_t>(t.dayNumber() * 86400 + hour * 3600 + minute * 60 + second);
    update();
}

void FakeClock::advance(int seconds)
{
    m_now += seconds;
    update();
}

void FakeClock::update()
{
    // Rounds down, not towards zero: m_now = -1 gives day -1 and rest 86399, which is 23:59:59.
    const std::int64_t days = m_now >= 0 ? m_now / 86400 : (m_now - 86399) / 86400;
    std::int64_t rest = m_now - days * 86400;
    // Civil date from the day number (inverse of LocalTime::dayNumber).
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March, so a leap day ends the year; mp 10 is January, hence the extra year
    // in y.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    const int hour = static_cast<int>(rest / 3600);
    rest %= 3600;
    m_local = MakeLocalTime(y, m, d, hour, static_cast<int>(rest / 60), static_cast<int>(rest % 60));
}

std::time_t ShiftedClock::now() const
{
    return SystemClock::instance().now() + offset;
}

LocalTime ShiftedClock::localTime() const
{
    const std::time_t t = now();
    std::tm tm{};
    gmtime_r(&t, &tm);
    return localTimeFromTm(tm);
}
