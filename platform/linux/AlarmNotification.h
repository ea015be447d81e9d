// SPDX-License-Identifier: MIT
// The ringing alarm's desktop notification (org.freedesktop.Notifications): critical, resident,
// with SNOOZE and STOP as actions where the server offers actions, replaced as the alarm
// goes from sounding to a pause and back, closed when it ends. A server that is missing,
// slow or refuses changes nothing else: every call is asynchronous and bounded.
#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class QDBusMessage;
class QDBusPendingCallWatcher;

class AlarmNotification : public QObject {
    Q_OBJECT
public:
    struct Content {
        QString summary;
        QString body;
        bool snooze = false; // a SNOOZE action beside STOP
    };

    explicit AlarmNotification(int callBoundMs, QObject* parent = nullptr);
    ~AlarmNotification() override;

    // A new alarm on the connection: asks the server what it can do, and hears its actions.
    void begin(const QDBusConnection& connection);
    // Shows the content, in place of what this alarm showed before.
    void show(const Content& content);
    // The alarm is over: the notification goes. shuttingDown: the program ends next, and its
    // destructor waits for the server to have the request.
    void close(bool shuttingDown = false);
    // Waits, each within the bound, for the server to have the closes sent at a shutdown;
    // before the connection goes.
    void finish();

Q_SIGNALS:
    void snoozeRequested();
    void stopRequested();
    void raiseRequested();

private Q_SLOTS:
    // The bus delivers signals by slot name only: both are named in begin().
    void onActionInvoked(uint id, const QString& action, const QDBusMessage& message);
    void onNotificationClosed(uint id, uint reason, const QDBusMessage& message);

private:
    void onCapabilities(QDBusPendingCallWatcher* watcher, int alarm);
    void sendNotify();
    void sendClose(bool shuttingDown);
    void stopListening();

    int m_callBound;
    QDBusConnection m_connection;
    int m_alarm = 0; // counts alarms: answers for an earlier one are dropped
    bool m_bListening = false;
    bool m_bCapabilitiesKnown = false;
    bool m_bReachable = false;       // the server answered
    bool m_bActions = false;         // and shows actions
    QString m_server;                // its unique name: signals from anyone else are ignored
    std::optional<Content> m_wanted; // what should be shown; empty: nothing
    bool m_bNotifyPending = false;
    bool m_bCloseWanted = false;
    uint m_id = 0; // the server's id of the shown notification; 0: none
    std::vector<QDBusPendingCall> m_shutdownCalls;
};
