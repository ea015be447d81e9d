// SPDX-License-Identifier: MIT
// A power back end in memory: answers as the test says and records what the window asked for,
// in order, so that tests can check the steps of a suspend.
#pragma once

#include "platform/PowerBackend.h"

#include <QStringList>

#include <functional>

class FakePowerBackend final : public PowerBackend {
    Q_OBJECT
public:
    int canSuspend() override;
    bool armWakeUp(int minutes, WakeUpError* error, QString* detail) override;
    void disarmWakeUp() override;
    bool checkWakeUp(WakeUpError* error, QString* detail) override;
    QString wakeUpRightAdvice() const override { return wakeUpRightAdviceText; }
    bool suspend(SuspendError* error, QString* detail) override;
    void stayAwake() override;
    void watchResume() override;
    void alarmEnded() override;

    // A resume, as the system would announce it.
    void announceResume() { Q_EMIT resumed(); }

    int canSuspendAnswer = 1;
    QString wakeUpRightAdviceText = QStringLiteral("（起動する権限の与え方）");
    // Runs inside suspend(), as the window's own events do while a real suspend waits.
    std::function<void()> whileSuspended;
    // Runs inside canSuspend(), as the window's own events do while a real back end waits for
    // the answer.
    std::function<void()> whileAsked;
    WakeUpError armFailure = WakeUpError::None;       // None: arming (and checking it) works
    SuspendError suspendFailure = SuspendError::None; // None: the machine sleeps and resumes
    // "canSuspend", "arm <minutes>", "checkWakeUp", "suspend", "disarm", "stayAwake",
    // "watchResume", "alarmEnded", in order.
    QStringList calls;
    int suspends = 0;
    bool armed = false;
    bool armedWhileSuspended = false; // the wake-up was armed when the last suspend began
};
