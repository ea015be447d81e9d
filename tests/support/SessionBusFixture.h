// SPDX-License-Identifier: MIT
// A private D-Bus session bus and stand-ins on it (python-dbusmock, one process per name),
// so that the ringing alarm's media player, its notification and the user's players are
// tested for real over D-Bus without touching the desktop's own bus. While it lives,
// DBUS_SESSION_BUS_ADDRESS names its bus; tests check ownsSessionBus() first and refuse to run
// otherwise, so that no test pauses the music of whoever runs it.
#pragma once

#include "support/ProcessReport.h"
#include "support/ScopedEnv.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVariantMap>

#include <map>
#include <memory>

// Fails the calling test unless the fixture's own bus is the session bus.
#define KORVALEN_REQUIRE_OWN_SESSION_BUS(fixture)                                                                      \
    QVERIFY2((fixture).ownsSessionBus(),                                                                               \
             qPrintable(QStringLiteral("refusing to run: DBUS_SESSION_BUS_ADDRESS is "                                 \
                                       "not the test's own private bus: ")                                             \
                        + (fixture).error()))

class SessionBusFixture {
public:
    SessionBusFixture();
    ~SessionBusFixture();

    bool ownsSessionBus() const;
    QString address() const { return m_address; }
    QString error() const { return m_error; }
    // The test's own connection to the bus.
    QDBusConnection bus() const;

    // Calls and waits for the answer, the test's event loop running meanwhile (the object
    // called may live in this process).
    QDBusMessage call(const QDBusMessage& message) const;
    QDBusMessage call(const QString& service, const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) const;
    // A property read through org.freedesktop.DBus.Properties; invalid when it cannot be read.
    QVariant property(const QString& service, const QString& path, const QString& interface, const QString& name) const;
    QString owner(const QString& name) const;

    // Starts a stand-in that owns name with an object at path (a running one of that name is
    // ended first); true once it owns the name.
    bool startStandIn(const QString& name, const QString& path, const QString& interface);
    void stopStandIn(const QString& name);
    // The stand-in's object gets a method (its body python-dbusmock's code) or properties.
    bool addMethod(const QString& name, const QString& path, const QString& interface, const QString& method,
                   const QString& inSignature, const QString& outSignature, const QString& code) const;
    bool addProperties(const QString& name, const QString& path, const QString& interface,
                       const QVariantMap& properties) const;
    // The arguments of every call of the stand-in's method, oldest first.
    QList<QVariantList> calls(const QString& name, const QString& path, const QString& method) const;
    bool emitSignal(const QString& name, const QString& path, const QString& interface, const QString& signal,
                    const QString& signature, const QVariantList& arguments) const;

private:
    QTemporaryDir m_dir;
    QString m_address;
    QString m_error;
    ScopedEnv m_environment;
    ProcessReport m_report;
    std::unique_ptr<QProcess> m_daemon;
    std::map<QString, std::unique_ptr<QProcess>> m_standIns;
    QString m_connectionName;
};
