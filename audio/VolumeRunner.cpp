// SPDX-License-Identifier: MIT
// The master volume's runners: at once, or in order on a worker thread.
#include "audio/VolumeRunner.h"

ThreadVolumeRunner::ThreadVolumeRunner()
    : m_thread(&ThreadVolumeRunner::run, this)
{
}

ThreadVolumeRunner::~ThreadVolumeRunner()
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.clear();
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void ThreadVolumeRunner::post(Task task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

bool ThreadVolumeRunner::finish(std::chrono::milliseconds bound)
{
    std::unique_lock lock(m_mutex);
    const bool done = m_idle.wait_for(lock, bound, [this] { return m_tasks.empty() && !m_busy; });
    m_tasks.clear();
    m_idle.wait(lock, [this] { return !m_busy; });
    return done;
}

void ThreadVolumeRunner::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
        if (m_tasks.empty())
            return; // stopped with nothing left to do
        Task task = std::move(m_tasks.front());
        m_tasks.pop_front();
        m_busy = true;
        lock.unlock();
        task();
        task = nullptr; // what the task holds goes before the runner reports itself idle
        lock.lock();
        m_busy = false;
        m_idle.notify_all();
    }
}
