// SPDX-License-Identifier: MIT
// A clock that tests set by hand.
#pragma once

#include "base/Clock.h"

#include <QMetaType>

class FakeClock final : public Clock {
public:
    // Sets the local time from a calendar date and time; the weekday is derived from the date.
    void set(int year, int month, int day, int hour, int minute, int second);
    // Moves the clock on by the given number of seconds.
    void advance(int seconds);

    std::time_t now() const override { return m_now; }
    LocalTime localTime() const override { return m_local; }

private:
    void update();
    std::time_t m_now = 0; // seconds since 1970 in the local calendar (no zone needed)
    LocalTime m_local;
};

// A clock that always reads the same second (its local time is not used).
class FixedClock final : public Clock {
public:
    explicit FixedClock(std::time_t seconds)
        : m_seconds(seconds)
    {
    }
    std::time_t now() const override { return m_seconds; }
    LocalTime localTime() const override { return {}; }

private:
    std::time_t m_seconds;
};

// Real time moved by an offset and read as local time without a zone, so that a chosen alarm
// minute falls on a real second boundary and a window's own clock timer drives the alarm.
class ShiftedClock final : public Clock {
public:
    std::time_t offset = 0;
    std::time_t now() const override;
    LocalTime localTime() const override;
};

// Local time for a calendar date and time.
LocalTime MakeLocalTime(int year, int month, int day, int hour, int minute, int second);
Q_DECLARE_METATYPE(LocalTime)
