// SPDX-License-Identifier: MIT
// A mixer that can hang like a sound server that stopped answering, or answer slowly, for
// tests of the volume's worker thread. It forwards to an in-memory mixer; while held, every
// call waits until release(), or fails once its own bound has passed, as the real back
// end's calls do. Safe to call from the worker while the test looks on from its own thread.
#pragma once

#include "audio/VolumeBackend.h"
#include "support/FakeVolumeBackend.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

class StuckVolumeBackend final : public VolumeBackend {
public:
    using Bound = std::chrono::milliseconds;

    explicit StuckVolumeBackend(FakeVolumeBackend& mixer)
        : m_mixer(mixer)
    {
    }

    // From now on calls wait; each gives up and fails after `bound`.
    void hold(Bound bound = Bound(60000))
    {
        std::lock_guard lock(m_mutex);
        m_held = true;
        m_bound = bound;
    }
    // From now on every call answers, but only after `delay`.
    void slowDown(Bound delay)
    {
        std::lock_guard lock(m_mutex);
        m_delay = delay;
    }
    // Calls answer at once again.
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_held = false;
            m_delay = Bound(0);
        }
        m_changed.notify_all();
    }
    // Waits until a call is waiting in the held mixer; false when none came within timeout.
    bool waitForStuckCall(Bound timeout)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [this] { return m_waiting > 0; });
    }
    // The mixer's value as a percentage of its default bounds, and every value written so far.
    int percent()
    {
        std::lock_guard lock(m_mutex);
        return m_mixer.percent();
    }
    std::vector<int> writtenPercents()
    {
        std::lock_guard lock(m_mutex);
        return m_written;
    }

    bool openDevice() override
    {
        std::unique_lock lock(m_mutex);
        return answers(lock) && m_mixer.openDevice();
    }
    bool queryCaps() override
    {
        std::unique_lock lock(m_mutex);
        return answers(lock) && m_mixer.queryCaps();
    }
    bool findVolumeControl(std::uint32_t wanted, std::uint32_t& id, std::uint32_t& min, std::uint32_t& max) override
    {
        std::unique_lock lock(m_mutex);
        return answers(lock) && m_mixer.findVolumeControl(wanted, id, min, max);
    }
    bool getMute(std::uint32_t id, bool& muted) override
    {
        std::unique_lock lock(m_mutex);
        return answers(lock) && m_mixer.getMute(id, muted);
    }
    bool setMute(std::uint32_t id, bool muted) override
    {
        std::unique_lock lock(m_mutex);
        return answers(lock) && m_mixer.setMute(id, muted);
    }
    bool claimAlarmStreams(std::chrono::milliseconds wait) override
    {
        std::unique_lock lock(m_mutex);
        return answers(lock) && m_mixer.claimAlarmStreams(wait);
    }
    bool muted()
    {
        std::lock_guard lock(m_mutex);
        return m_mixer.muted;
    }
    bool setValue(std::uint32_t id, std::uint32_t value) override
    {
        std::unique_lock lock(m_mutex);
        if (!answers(lock) || !m_mixer.setValue(id, value))
            return false;
        m_written.push_back(m_mixer.percent());
        return true;
    }
    bool getValue(std::uint32_t id, std::uint32_t& value) override
    {
        std::unique_lock lock(m_mutex);
        return answers(lock) && m_mixer.getValue(id, value);
    }
    void closeDevice() override
    {
        std::unique_lock lock(m_mutex);
        m_mixer.closeDevice(); // closing never waits for the server
    }

private:
    // True when the mixer answers: at once, or after a release within the call's bound.
    bool answers(std::unique_lock<std::mutex>& lock)
    {
        if (m_delay.count() > 0)
            m_changed.wait_for(lock, m_delay, [this] { return m_delay.count() == 0; });
        ++m_waiting;
        m_changed.notify_all();
        const bool answered = m_changed.wait_for(lock, m_bound, [this] { return !m_held; });
        --m_waiting;
        return answered;
    }

    FakeVolumeBackend& m_mixer;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    Bound m_bound{0};
    Bound m_delay{0};
    int m_waiting = 0;
    std::vector<int> m_written;
};
