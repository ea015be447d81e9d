// SPDX-License-Identifier: MIT
// The power back end in memory that the window's tests drive.
#include "support/FakePowerBackend.h"

#include <utility>

// Logs requests in calls and answers them from fields that a test presets. On failure, error and
// detail are filled only where the caller passed a pointer; on success they stay untouched.
// suspend() returns without emitting resumed, so a test announces the resume itself.
int FakePowerBackend::canSuspend()
{
    calls << QStringLiteral("canSuspend");
    if (whileAsked)
        whileAsked();
    return canSuspendAnswer;
}

bool FakePowerBackend::armWakeUp(int minutes, WakeUpError* error, QString* detail)
{
    calls << QStringLiteral("arm %1").arg(minutes);
    // A refused arming leaves armed as it was, so an earlier successful one still stands.
    if (armFailure != WakeUpError::None) {
        if (error)
            *error = armFailure;
        if (detail)
            *detail = QStringLiteral("Operation not permitted");
        return false;
    }
    armed = true;
    return true;
}

void FakePowerBackend::disarmWakeUp()
{
    calls << QStringLiteral("disarm");
    armed = false;
}

bool FakePowerBackend::checkWakeUp(WakeUpError* error, QString* detail)
{
    calls << QStringLiteral("checkWakeUp");
    if (armFailure == WakeUpError::None)
        return true;
    if (error)
        *error = armFailure;
    if (detail)
        *detail = QStringLiteral("Operation not permitted");
    return false;
}

bool FakePowerBackend::suspend(SuspendError* error, QString* detail)
{
    calls << QStringLiteral("suspend");
    ++suspends;
    // Copied before the hook runs, since the hook may disarm the wake-up.
    armedWhileSuspended = armed;
    // The hook is emptied before it is called, so it runs for one suspend only and may install
    // another for the next; whileAsked stays set.
    if (whileSuspended)
        std::exchange(whileSuspended, {})();
    if (suspendFailure == SuspendError::None)
        return true;
    if (error)
        *error = suspendFailure;
    if (detail)
        *detail = QStringLiteral("Access denied");
    return false;
}

void FakePowerBackend::stayAwake()
{
    calls << QStringLiteral("stayAwake");
}

void FakePowerBackend::watchResume()
{
    calls << QStringLiteral("watchResume");
}

void FakePowerBackend::alarmEnded()
{
    calls << QStringLiteral("alarmEnded");
}
