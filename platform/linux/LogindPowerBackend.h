// SPDX-License-Identifier: MIT
// The power back end of a desktop with systemd-logind: the right to suspend and the suspend
// itself from the login manager on the system bus, the wake-up from an alarm timer of the
// kernel, staying awake through an inhibitor lock and the session's screen-saver inhibit, and
// after a wake-up of its own timer a lock on the lid until the alarm has ended. Nothing touches
// a bus before the first call that needs it, and no bus is connected on the caller's thread.
#pragma once

#include "platform/PowerBackend.h"
#include "platform/linux/BusConnector.h"

#include <QDBusUnixFileDescriptor>
#include <QTimer>

#include <chrono>
#include <cstdint>

class LogindPowerBackend final : public PowerBackend {
    Q_OBJECT
public:
    // callBound: the longest wait for one answer on the bus, and for a bus to answer when
    // connected. resumeBound: the longest wait
    // after a suspend request for the resume to be announced; the machine's sleep itself does
    // not count against it, since the monotonic clock stands still while it sleeps.
    explicit LogindPowerBackend(std::chrono::milliseconds callBound = std::chrono::milliseconds(5000),
                                std::chrono::milliseconds resumeBound = std::chrono::milliseconds(60000),
                                QObject* parent = nullptr);
    ~LogindPowerBackend() override;

    int canSuspend() override;
    bool armWakeUp(int minutes, WakeUpError* error, QString* detail) override;
    void disarmWakeUp() override;
    bool checkWakeUp(WakeUpError* error, QString* detail) override;
    // The kernel's alarm timers need a capability of the program file.
    QString wakeUpRightAdvice() const override;
    bool suspend(SuspendError* error, QString* detail) override;
    // Asks for the locks without waiting for the answer; a refusal is asked again a few times.
    void stayAwake() override;
    // Connects to the bus without waiting for it; the watch begins once it answers.
    void watchResume() override;
    void alarmEnded() override;

    // The kernel timer while armed, -1 otherwise (for tests that read it back).
    int wakeUpTimer() const { return m_wakeFd; }
    bool holdsSleepLock() const { return m_sleepLock.fd.isValid(); }
    bool holdsLidLock() const { return m_lidLock.fd.isValid(); }
    bool watchesResume() const { return m_bWatching; }

private Q_SLOTS:
    // The bus delivers its signals by slot name only: this one is named in watchResume().
    void onPrepareForSleep(bool start);

private:
    // A blocking inhibitor lock of the login manager's, asked for until it is given, it is no
    // longer wanted, or it was refused a few times in a row.
    struct Lock {
        Lock(QString kind, QString reason)
            : what(std::move(kind))
            , why(std::move(reason))
        {
        }
        QString what;
        QString why;
        bool wanted = false;
        bool asking = false; // an answer is awaited
        int refusals = 0;
        QTimer retry;
        QDBusUnixFileDescriptor fd;
    };

    // Starts connecting to the system bus unless it is up; the watch and the locks wanted
    // follow once it answers.
    void startSystemBus();
    // The system bus, waited for at most the call bound.
    bool connectSystemBus();
    void onSystemBusAttempt(bool connected);
    void want(Lock& lock);
    void ask(Lock& lock);
    void inhibitScreenSaver();
    // The machine was woken by the armed wake-up: it has expired.
    bool wokenByWakeUp() const;

    std::chrono::milliseconds m_callBound;
    std::chrono::milliseconds m_resumeBound;
    BusConnector m_system;
    BusConnector m_session;
    bool m_bWatchWanted = false;
    bool m_bWatching = false;
    bool m_bSuspending = false;
    bool m_bResumeSeen = false;
    bool m_bScreenSaverWanted = false;
    bool m_bScreenSaverInhibited = false;
    int m_wakeFd = -1;
    std::int64_t m_wakeDue = 0; // the armed wake-up's due time, seconds of the real-time clock
    Lock m_sleepLock{QStringLiteral("sleep:idle"), QStringLiteral("The machine was woken for an alarm")};
    // Held from a wake-up of this program's own until the alarm has ended: the login manager
    // acts on a lid found shut after a resume and would put the machine back to sleep.
    Lock m_lidLock{QStringLiteral("handle-lid-switch"), QStringLiteral("An alarm is about to ring")};
};
