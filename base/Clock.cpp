// SPDX-License-Identifier: MIT
// The calendar day number of a local time, and the real clock read from the system.
#include "base/Clock.h"

std::int64_t LocalTime::dayNumber() const
{
    // Howard Hinnant's days_from_civil.
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t m = month;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::time_t SystemClock::now() const
{
    // Not time(): it reads the kernel's coarse clock, which turns over a few milliseconds
    // after the real second boundary, so a tick just after the boundary would read the
    // second before it.
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec;
}

LocalTime SystemClock::localTime() const
{
    const std::time_t t = now();
    std::tm tm{};
    localtime_r(&t, &tm);
    return localTimeFromTm(tm);
}

LocalTime localTimeFromTm(const std::tm& tm)
{
    LocalTime lt;
    lt.second = tm.tm_sec;
    lt.minute = tm.tm_min;
    lt.hour = tm.tm_hour;
    lt.weekday = tm.tm_wday;
    lt.day = tm.tm_mday;
    lt.month = tm.tm_mon + 1;
    lt.year = tm.tm_year + 1900;
    return lt;
}

SystemClock& SystemClock::instance()
{
    static SystemClock clock;
    return clock;
}
