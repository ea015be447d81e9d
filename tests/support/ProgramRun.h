// SPDX-License-Identifier: MIT
// The real program started as a user would, at a wall-clock time the test chooses.
#pragma once

#include "support/ProcessReport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// This process's environment with the wall clock faked to start at fakeNow ("2026-12-14
// 07:29:58", read as UTC); the monotonic clock stays real, so timers run as they should.
QProcessEnvironment FakedTimeEnvironment(const QString& fakeNow);

// One start of the real program, its output merged. A failed check of the running test
// function says how the program stood and what it printed, and ends it, so that it does not
// go on ringing.
class ProgramRun {
public:
    explicit ProgramRun(const QString& name = QStringLiteral("korvalen"));

    // Starts program in folder with env; false when it did not start.
    bool start(const QString& program, const QString& folder, const QProcessEnvironment& env,
               const QStringList& arguments = {});
    // Ends it as the desktop's shutdown does, by SIGTERM, and waits at most boundMs: empty when
    // it ended by itself with status 0 within the bound, else what happened instead.
    QString endByTerm(int boundMs);

    QProcess& process() { return m_process; }

private:
    QString m_name;
    QProcess m_process;
    ProcessReport m_report; // goes before the process it describes
};
