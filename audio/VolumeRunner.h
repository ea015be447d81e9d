// SPDX-License-Identifier: MIT
// Where the master volume's work runs. Every call to the sound server may wait for it,
// so the program runs that work in order on a thread of its own and the window's clock
// tick never waits for the server; tests run it at once on their own thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class VolumeRunner {
public:
    using Task = std::function<void()>;

    virtual ~VolumeRunner() = default;

    // Runs task after every task posted before it, one task at a time.
    virtual void post(Task task) = 0;

    // Lets the tasks posted so far run for at most `bound`; those that have not started by
    // then are dropped. Returns once no task runs any more: a task in progress is waited
    // for, so its own calls must be bounded. True when no task was dropped.
    virtual bool finish(std::chrono::milliseconds bound) = 0;
};

// Runs each task at once, on the thread that posts it.
class InlineVolumeRunner final : public VolumeRunner {
public:
    void post(Task task) override { task(); }
    bool finish(std::chrono::milliseconds) override { return true; }
};

// Runs the tasks in order on one worker thread of its own.
class ThreadVolumeRunner final : public VolumeRunner {
public:
    ThreadVolumeRunner();
    // Drops the tasks that have not started and waits for the one in progress.
    ~ThreadVolumeRunner() override;
    ThreadVolumeRunner(const ThreadVolumeRunner&) = delete;
    ThreadVolumeRunner& operator=(const ThreadVolumeRunner&) = delete;

    void post(Task task) override;
    bool finish(std::chrono::milliseconds bound) override;

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake; // a task was posted, or the worker is to end
    std::condition_variable m_idle; // the worker finished a task
    std::deque<Task> m_tasks;
    bool m_busy = false; // a task is running
    bool m_stop = false;
    std::thread m_thread; // last: starts once the members above exist
};
