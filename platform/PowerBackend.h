// SPDX-License-Identifier: MIT
// What the power-saving mode needs from the system, behind one interface so that the
// window's logic runs against a fake in tests: the right to suspend, a wake-up that can
// wake the machine, the suspend itself, staying awake, and word of a resume.
#pragma once

#include <QObject>
#include <QString>

// Power events the window handles; only a resume matters to it.
inline constexpr int PBT_APMRESUMESUSPEND = 7;
inline constexpr int PBT_APMRESUMEAUTOMATIC = 0x12;

// Why a wake-up could not be armed: the program lacks the right to wake the machine, or the
// machine has no timer that can.
enum class WakeUpError { None, NoPermission, NoAlarmTimer, Other };

// Why a suspend did not happen: the system bus cannot be reached, the login manager refused
// the request (or did not answer it), no resume was announced within the bound after it was
// accepted, or a suspend asked for earlier still waits for its resume.
enum class SuspendError { None, NoBus, Refused, NoResume, Busy };

class PowerBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PowerBackend() override = default;

    // Whether this program may suspend the machine: 1 yes; 0 the system bus cannot be
    // reached; -2 the login manager does not answer; -3 it says no; -4 the question failed
    // otherwise.
    virtual int canSuspend() = 0;
    // Arms a one-shot wake-up the given number of minutes from now (0: due at once) that wakes
    // the machine from a suspend; it stays armed until disarmWakeUp. On failure nothing is
    // armed and error says why.
    virtual bool armWakeUp(int minutes, WakeUpError* error, QString* detail) = 0;
    virtual void disarmWakeUp() = 0;
    // Whether armWakeUp would succeed now, tried without arming anything: a wake-up already
    // armed stays as it is, and none is left behind. On failure error and detail say why.
    virtual bool checkWakeUp(WakeUpError* error, QString* detail) = 0;
    // How the user gives this program the right to wake the machine, which a wake-up refused
    // with WakeUpError::NoPermission lacks: a paragraph of the message that says why the
    // machine is not suspended.
    virtual QString wakeUpRightAdvice() const = 0;
    // Suspends the machine; returns once it has resumed (true), or when the request was
    // refused or no resume was seen within a bound (false, and error and detail say why).
    virtual bool suspend(SuspendError* error, QString* detail) = 0;
    // From now on, while the program runs, neither the machine nor the display goes to sleep
    // for lack of input. Taking it again changes nothing.
    virtual void stayAwake() = 0;
    // Starts watching for resumes (each one is reported by resumed()); until then none is.
    // Without a system bus it returns at once, watching nothing.
    virtual void watchResume() = 0;
    // The alarm has ended (stopped, its snoozes used up, or its target opened): what was held
    // since a wake-up of armWakeUp's so that nothing put the machine back to sleep before the
    // alarm is let go. Staying awake (stayAwake) is not.
    virtual void alarmEnded() = 0;

Q_SIGNALS:
    // The machine has resumed from a suspend, whoever caused it; delivered on this object's thread.
    void resumed();
};
