// SPDX-License-Identifier: MIT
// What a test says about the processes it started when one of its checks has failed: whether
// each was still alive, how it ended and what it printed.
#pragma once

#include <QProcess>
#include <QString>

#include <vector>

// One line on how the process stands ("running", "exited with 1", "killed by signal 6",
// "failed to start: ..."), without its output.
QString processState(const QProcess& process);

// Watches processes that the test owns. When the running test function has failed by the time
// report() runs (at the latest when this object goes), each watched process is described:
// its state at the failure, then, once a process still running has been ended, what it
// printed. Processes whose output goes straight to the test's log say so instead.
class ProcessReport {
public:
    ProcessReport() = default;
    ProcessReport(const ProcessReport&) = delete;
    ProcessReport& operator=(const ProcessReport&) = delete;
    ~ProcessReport();

    // The process must outlive this report or be forgotten first.
    void watch(const QString& name, QProcess& process);
    void forget(const QProcess& process);
    // Reports once, and only after a failure of the running test function (or when failed
    // says so, outside a test function); a later call does nothing.
    void report();
    void report(bool failed);

private:
    struct Watched {
        QString name;
        QProcess* process;
    };
    std::vector<Watched> m_watched;
    bool m_reported = false;
};
