// SPDX-License-Identifier: MIT
// The window timers by id, the clock timer re-armed for each wall-clock second.
#include "alarm/WindowTimers.h"

#include <QDateTime>
#include <QTimer>

namespace {
// Fire a little after the boundary so the second has surely turned when the clock is read.
constexpr int kBoundaryMarginMs = 2;
} // namespace

WindowTimers::WindowTimers(QObject* parent)
    : QObject(parent)
{
}

WindowTimers::~WindowTimers() = default;

int WindowTimers::msecsToNextSecond()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    return static_cast<int>(1000 - now % 1000) + kBoundaryMarginMs;
}

int WindowTimers::SetTimer(int id, int milliseconds)
{
    if (m_gate && !m_gate(id))
        return 0;
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this, id] { fire(id); });
    }
    m_intervals[id] = milliseconds;
    if (id == m_alignedId) {
        // One single shot per second, re-armed for the next boundary each time.
        timer->setSingleShot(true);
        timer->start(msecsToNextSecond());
    } else {
        timer->setSingleShot(false);
        timer->start(milliseconds);
    }
    return id;
}

void WindowTimers::KillTimer(int id)
{
    auto it = m_timers.find(id);
    if (it != m_timers.end())
        it->second->stop();
}

bool WindowTimers::isActive(int id) const
{
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->isActive();
}

int WindowTimers::interval(int id) const
{
    auto it = m_intervals.find(id);
    return it == m_intervals.end() ? 0 : it->second;
}

void WindowTimers::fire(int id)
{
    QTimer* timer = m_timers.at(id);
    if (id == m_alignedId)
        timer->start(msecsToNextSecond()); // re-arm first: the handler may open a modal box
    Q_EMIT timeout(id);
}
