// SPDX-License-Identifier: MIT
// Window timers known by id and routed into one handler, as the main window uses them:
// setting a running id again restarts it. The clock timer fires just after every
// wall-clock second boundary instead of drifting with a fixed period.
#pragma once

#include <QObject>

#include <functional>
#include <map>

class QTimer;

// The main window's timers: the clock tick, the end of a snooze pause, the delayed standby.
inline constexpr int IDT_CLOCK = 1;
inline constexpr int IDT_SNOOZE = 2;
inline constexpr int IDT_SUSPEND = 4;

class WindowTimers : public QObject {
    Q_OBJECT
public:
    // Decides whether a timer can be created (tests use it to make creation fail).
    using Gate = std::function<bool(int id)>;

    explicit WindowTimers(QObject* parent = nullptr);
    ~WindowTimers() override;

    void setGate(Gate gate) { m_gate = std::move(gate); }
    // Marks the id whose timer is aligned to second boundaries (its period must be 1000 ms).
    void setAlignedId(int id) { m_alignedId = id; }

    // Starts (or restarts) the timer; returns the id, or 0 when it could not be created.
    int SetTimer(int id, int milliseconds);
    void KillTimer(int id);

    bool isActive(int id) const;
    int interval(int id) const;
    // Milliseconds until the aligned timer next fires after the current wall-clock time.
    static int msecsToNextSecond();

Q_SIGNALS:
    void timeout(int id);

private:
    void fire(int id);

    Gate m_gate;
    int m_alignedId = -1;
    std::map<int, QTimer*> m_timers;
    std::map<int, int> m_intervals;
};
