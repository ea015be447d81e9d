#include "support/FakePowerBackend.h"

#include <utility>

int FakePowerBackend::canSuspend()
{
    calls << QStringLiteral("canSuspend");
    return canSuspendAnswer;
}

bool FakePowerBackend::armWakeUp(int minutes, WakeUpError* error, QString* detail)
{
    calls << QStringLiteral("arm %1").arg(minutes);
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

bool FakePowerBackend::suspend()
{
    calls << QStringLiteral("suspend");
    ++suspends;
    armedWhileSuspended = armed;
    if (whileSuspended)
        std::exchange(whileSuspended, {})();
    return true;
}

void FakePowerBackend::stayAwake()
{
    calls << QStringLiteral("stayAwake");
}

void FakePowerBackend::watchResume()
{
    calls << QStringLiteral("watchResume");
}
