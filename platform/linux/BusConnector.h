// SPDX-License-Identifier: MIT
// A named connection to a message bus, opened on a worker thread once the bus has shown within
// a bound that it answers at all. The bus library opens every connection of the program on one
// thread of its own and waits there without a bound: a bus daemon that takes the connection
// and never answers would hold that thread for good, and with it every other use of a bus,
// the window's thread included as soon as it next asks for a connection, and the program's
// end, which waits for that thread.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <thread>

class BusConnector final : public QObject {
    Q_OBJECT
public:
    // bound: the longest wait for the bus to answer, and for waitConnected().
    BusConnector(QString connectionName, std::chrono::milliseconds bound, QObject* parent = nullptr);
    ~BusConnector() override;

    // The session's bus where the bus library would look for it; empty when there is none.
    // Read at each call: the bus library reads it only once per process.
    static QString sessionBusAddress();

    // Starts connecting to the address (a bus address as the bus library reads it), unless the
    // connection is up or an attempt is under way. A connection that has gone down is closed
    // first. An empty address fails at once, without a report.
    void connectTo(const QString& address);
    // Waits at most the bound for the attempt under way, serving this thread's events meanwhile
    // (a nested event loop: the caller's timers go on); whether the connection is up then.
    bool waitConnected();
    // The connection is up; false while an attempt is under way.
    bool isConnected() const;
    // Only once isConnected().
    QDBusConnection connection() const { return QDBusConnection(m_name); }

Q_SIGNALS:
    // An attempt has ended, on this object's thread.
    void attemptEnded(bool connected);

private:
    struct Attempt;

    // Ends a finished attempt's worker; true when no attempt is under way.
    bool reapFinished();

    QString m_name;
    std::chrono::milliseconds m_bound;
    std::shared_ptr<Attempt> m_attempt;
    std::thread m_worker;
};
