// SPDX-License-Identifier: MIT
// The real program started as a user would, at a wall-clock time the test chooses.
#pragma once

#include <QProcessEnvironment>
#include <QString>

// This process's environment with the wall clock faked to start at fakeNow ("2026-12-14
// 07:29:58", read as UTC); the monotonic clock stays real, so timers run as they should.
QProcessEnvironment FakedTimeEnvironment(const QString& fakeNow);
