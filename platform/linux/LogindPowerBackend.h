// SPDX-License-Identifier: MIT
// The power back end of a desktop with systemd-logind: the right to suspend and the suspend
// itself from the login manager on the system bus, the wake-up from an alarm timer of the
// kernel, staying awake through an inhibitor lock and the session's screen-saver inhibit.
// Nothing touches a bus before the first call that needs it.
#pragma once

#include "platform/PowerBackend.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>

#include <chrono>

class LogindPowerBackend final : public PowerBackend {
    Q_OBJECT
public:
    // callBound: the longest wait for one answer on the bus. resumeBound: the longest wait
    // after a suspend request for the resume to be announced; the machine's sleep itself does
    // not count against it, since the monotonic clock stands still while it sleeps.
    explicit LogindPowerBackend(std::chrono::milliseconds callBound = std::chrono::milliseconds(5000),
                                std::chrono::milliseconds resumeBound = std::chrono::milliseconds(60000),
                                QObject* parent = nullptr);
    ~LogindPowerBackend() override;

    int canSuspend() override;
    bool armWakeUp(int minutes, WakeUpError* error, QString* detail) override;
    void disarmWakeUp() override;
    bool suspend(SuspendError* error, QString* detail) override;
    void stayAwake() override;
    void watchResume() override;

    // The kernel timer while armed, -1 otherwise (for tests that read it back).
    int wakeUpTimer() const { return m_wakeFd; }
    bool holdsSleepLock() const { return m_sleepLock.isValid(); }
    bool watchesResume() const { return m_bWatching; }

private Q_SLOTS:
    // The bus delivers its signals by slot name only: this one is named in watchResume().
    void onPrepareForSleep(bool start);

private:
    bool connectSystemBus();

    std::chrono::milliseconds m_callBound;
    std::chrono::milliseconds m_resumeBound;
    QString m_connectionName;
    bool m_bConnected = false;
    bool m_bWatching = false;
    bool m_bSuspending = false;
    bool m_bResumeSeen = false;
    bool m_bScreenSaverInhibited = false;
    int m_wakeFd = -1;
    QDBusUnixFileDescriptor m_sleepLock;
};
