// SPDX-License-Identifier: MIT
// Every "what time is it" of the program goes through one Clock, so tests can set the time.
#pragma once

#include <cstdint>
#include <ctime>

// Broken-down local time, as the C library's localtime gives it.
struct LocalTime {
    int second = 0;  // 0..60
    int minute = 0;  // 0..59
    int hour = 0;    // 0..23
    int weekday = 0; // 0..6, 0 = Sunday
    int day = 1;     // 1..31
    int month = 1;   // 1..12
    int year = 1970;

    // Days from 1970-01-01 to this calendar date (proleptic Gregorian calendar).
    std::int64_t dayNumber() const;
};

// The C library's broken-down time as a LocalTime.
LocalTime localTimeFromTm(const std::tm& tm);

class Clock {
public:
    virtual ~Clock() = default;
    // Calendar time in whole seconds.
    virtual std::time_t now() const = 0;
    virtual LocalTime localTime() const = 0;
};

// The real clock: the precise real-time clock and localtime_r().
class SystemClock final : public Clock {
public:
    std::time_t now() const override;
    LocalTime localTime() const override;
    static SystemClock& instance();
};
