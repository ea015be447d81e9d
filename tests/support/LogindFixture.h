// SPDX-License-Identifier: MIT
// A private D-Bus system bus with a mock login manager on it (python-dbusmock's logind
// template), so that the power back end suspends, inhibits and hears of resumes for real over
// D-Bus without touching the machine's own bus. While it lives, DBUS_SYSTEM_BUS_ADDRESS (and
// the session bus address) name its bus; tests check ownsSystemBus() first and refuse to run
// otherwise, so that no test can ever suspend the machine it runs on.
#pragma once

#include "support/ScopedEnv.h"

#include <QDBusConnection>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

// Fails the calling test unless the fixture's own bus is the system bus.
#define KORVALEN_REQUIRE_OWN_SYSTEM_BUS(fixture)                                                                       \
    QVERIFY2((fixture).ownsSystemBus(), "refusing to run: DBUS_SYSTEM_BUS_ADDRESS is not the test's own private bus")

struct Inhibitor {
    QString what, who, why, mode;
};

class LogindFixture {
public:
    LogindFixture();
    ~LogindFixture();

    // The bus was started and DBUS_SYSTEM_BUS_ADDRESS is its address, nobody else's.
    bool ownsSystemBus() const;
    QString address() const { return m_address; }
    QString error() const { return m_error; }

    // Starts the mock login manager with the template's parameters as JSON (a running one is
    // stopped first); true once it owns its name on the bus.
    bool startLogind(const QString& parameters = QStringLiteral("{}"));
    void stopLogind();

    // The arguments of every call of the mock's method, oldest first.
    QList<QVariantList> calls(const QString& method) const;
    void clearCalls() const;
    // From now on the mock answers every call of the method (with the given argument
    // signature) with an access-denied error, as a login manager that refuses it.
    bool refuse(const QString& method, const QString& signature) const;
    // From now on the mock refuses the next `times` calls of the template's own method (with
    // the given signatures of its arguments and its answer) as a login manager busy with a
    // sleep, and answers the ones after as the template does. The calls are recorded from then on.
    bool refuseNext(const QString& method, const QString& signature, const QString& answerSignature, int times) const;
    // The login manager announces a suspend (true) or a resume (false).
    bool emitPrepareForSleep(bool start) const;
    QList<Inhibitor> inhibitors() const;

private:
    QDBusConnection bus() const;

    QTemporaryDir m_dir;
    QString m_address;
    QString m_error;
    ScopedEnv m_environment; // both bus addresses name the private bus
    std::unique_ptr<QProcess> m_daemon;
    std::unique_ptr<QProcess> m_logind;
    QString m_connectionName;
};
