// SPDX-License-Identifier: MIT
// A private X server for tests of the real program: its clients run to their end, and the
// processes a test starts are ended when it is done.
#pragma once

#include "support/ProcessReport.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// How long a test waits for an X client, the server or the window manager: generous, since on a
// loaded two-core machine a sanitizer build can take tens of seconds to show its window.
inline constexpr int kXWaitMs = 60000;

// Runs one X client to its end and returns what it printed.
QString runX(const QString& display, const QString& program, const QStringList& args);

// Processes a test starts; ended in the reverse order, each by its own id. When the test has
// failed, each is first reported: alive or how it ended, and what it printed.
class Started {
public:
    explicit Started(QProcess::ProcessChannelMode channels = QProcess::SeparateChannels)
        : m_channels(channels)
    {
    }
    ~Started();

    // A process given a display also reaches the session bus, once there is one.
    QProcess& start(const QString& display, const QString& program, const QStringList& args,
                    const QString& workingDirectory = QString());
    // The bus of the session that programs started on a display belong to.
    void setSessionBus(const QString& address) { m_sessionBus = address; }
    const QString& sessionBus() const { return m_sessionBus; }
    // Reports every process now, as after a failed test (for code outside a test function).
    void reportFailure() { m_report.report(true); }

private:
    QProcess::ProcessChannelMode m_channels;
    QString m_sessionBus;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    ProcessReport m_report;
};

// Starts Xvfb on a display it picks itself and a session bus beside it, and waits until both
// answer; returns the display (":N"), or an empty text when either did not come up.
QString startXServer(Started& started);
// Starts openbox on the display and waits until it manages windows.
bool startWindowManager(Started& started, const QString& display);

// For a test program whose window must be on a desktop of its own: when this run is not yet on
// one, starts an X server with a window manager and runs this program again there (the same
// arguments, Qt on that display), and returns true with exitCode set to that run's. False: this
// run is the one on the desktop, and runs its tests.
bool RunAgainOnPrivateDesktop(int argc, char** argv, int& exitCode);
