// SPDX-License-Identifier: MIT
// The ringing alarm's desktop notification.
#include "platform/linux/AlarmNotification.h"

#include "platform/linux/BusNames.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

// Drives one notification per alarm through a chain of asynchronous bus calls. begin() resets the
// state and asks for the server's capabilities, show() stores the content, and sendNotify() posts
// it once the server has answered and no earlier post is in flight. Each reply then decides the
// next step: close, post newer content, or rest. The id from the last successful reply ties
// replacements, closes and incoming signals to the notification on screen.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

const QString kSnoozeAction = QStringLiteral("snooze");
const QString kStopAction = QStringLiteral("stop");
// A click on the notification itself.
const QString kDefaultAction = QStringLiteral("default");

// An unsigned char, so that Qt marshals it as a D-Bus byte, the type the urgency hint must have.
constexpr unsigned char kCriticalUrgency = 2;

QDBusMessage NotificationsCall(const QString& method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

} // namespace

// QDBusConnection has no default constructor, so m_connection holds a placeholder until begin()
// assigns the real one.
AlarmNotification::AlarmNotification(int callBoundMs, QObject* parent)
    : QObject(parent)
    , m_callBound(callBoundMs)
    , m_connection(QString())
{
}

AlarmNotification::~AlarmNotification()
{
    finish();
    stopListening();
}

void AlarmNotification::finish()
{
    // Blocks the calling thread until each stored close has been answered or has timed out; with
    // none stored it returns at once.
    for (QDBusPendingCall& call : m_shutdownCalls)
        call.waitForFinished();
    m_shutdownCalls.clear();
}

void AlarmNotification::begin(const QDBusConnection& connection)
{
    // Must come before m_connection is replaced: the old signal matches can only be removed
    // through the connection they were made on.
    stopListening();
    m_connection = connection;
    // The callbacks below capture this number, so a reply that arrives after the next begin() no
    // longer matches and cannot touch the new alarm's state.
    ++m_alarm;
    m_bCapabilitiesKnown = false;
    m_bReachable = false;
    m_bActions = false;
    m_server.clear();
    m_wanted.reset();
    m_bNotifyPending = false;
    m_bCloseWanted = false;
    m_id = 0;
    // From any sender on the bus: only the server that answered below counts (checked in the slots).
    m_bListening = m_connection.connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                                        SLOT(onActionInvoked(uint, QString, QDBusMessage)));
    m_connection.connect(QString(), kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                         SLOT(onNotificationClosed(uint, uint, QDBusMessage)));
    auto* watcher = new QDBusPendingCallWatcher(
        m_connection.asyncCall(NotificationsCall(QStringLiteral("GetCapabilities")), m_callBound), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, alarm = m_alarm](QDBusPendingCallWatcher* w) { onCapabilities(w, alarm); });
}

void AlarmNotification::stopListening()
{
    if (!m_bListening)
        return;
    m_connection.disconnect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                            SLOT(onActionInvoked(uint, QString, QDBusMessage)));
    m_connection.disconnect(QString(), kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                            SLOT(onNotificationClosed(uint, uint, QDBusMessage)));
    m_bListening = false;
}

void AlarmNotification::onCapabilities(QDBusPendingCallWatcher* watcher, int alarm)
{
    watcher->deleteLater();
    if (alarm != m_alarm)
        return;
    m_bCapabilitiesKnown = true;
    const QDBusPendingReply<QStringList> reply = *watcher;
    if (reply.isError())
        return; // no server, or none that answers: no notification this time
    m_bReachable = true;
    m_server = reply.reply().service();
    m_bActions = reply.value().contains(QStringLiteral("actions"));
    // show() may have run before this answer came; its content waited in m_wanted and goes out
    // now.
    if (m_wanted)
        sendNotify();
}

void AlarmNotification::show(const Content& content)
{
    // Only the latest content is kept. If A is in flight when B and then C arrive, C overwrites B,
    // and A's reply sends C alone.
    m_wanted = content;
    m_bCloseWanted = false;
    if (m_bReachable && !m_bNotifyPending)
        sendNotify();
}

void AlarmNotification::sendNotify()
{
    if (!m_wanted)
        return;
    const Content content = *m_wanted;
    // Stays empty when the server did not report the actions capability, which gives a
    // notification without buttons.
    QStringList actions;
    if (m_bActions) {
        // Pairs of key and label; the default one has no button of its own.
        actions << kDefaultAction << QString();
        if (content.snooze)
            actions << kSnoozeAction << QStringLiteral("SNOOZE");
        actions << kStopAction << QStringLiteral("STOP");
    }
    const QVariantMap hints{
        {QStringLiteral("urgency"), QVariant::fromValue(kCriticalUrgency)},
        {QStringLiteral("resident"), true},
        // No category of the standard list fits an alarm clock's alarm.
        {QStringLiteral("category"), QStringLiteral("x-korvalen.alarm")},
        {QStringLiteral("desktop-entry"), BusNames::kDesktopEntry},
    };
    QDBusMessage call = NotificationsCall(QStringLiteral("Notify"));
    // m_id is the id to replace: 0 creates a new notification, while 7, say, updates number 7 in
    // place.
    call << QStringLiteral("Korvalen") << m_id << QStringLiteral("korvalen") << content.summary << content.body
         << actions << hints << 0; // never expires by itself
    m_bNotifyPending = true;
    // Emptied before the reply, so that content found here later can only have come from a show()
    // made during the call.
    m_wanted.reset();
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call, m_callBound), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, alarm = m_alarm](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (alarm != m_alarm)
            return;
        m_bNotifyPending = false;
        const QDBusPendingReply<uint> reply = *w;
        if (!reply.isError())
            m_id = reply.value();
        // A close asked for during the call goes first; a show() after that close has cleared the
        // flag, so its content is posted instead.
        if (m_bCloseWanted)
            sendClose(false);
        else if (m_wanted)
            sendNotify(); // changed while the server was answering
    });
}

// Dropping m_wanted keeps a late capabilities answer from showing a notification for an alarm that
// is already over.
void AlarmNotification::close(bool shuttingDown)
{
    m_wanted.reset();
    m_bCloseWanted = true;
    // One still being shown is closed once its id is known.
    if (!m_bNotifyPending || shuttingDown)
        sendClose(shuttingDown);
}

void AlarmNotification::sendClose(bool shuttingDown)
{
    m_bCloseWanted = false;
    // Done even when there is no id to close, so no further button press is reported for this
    // alarm.
    stopListening();
    if (m_id == 0)
        return;
    QDBusMessage call = NotificationsCall(QStringLiteral("CloseNotification"));
    call << m_id;
    // Forgotten at once, so a second close sends nothing.
    m_id = 0;
    const QDBusPendingCall pending = m_connection.asyncCall(call, m_callBound);
    if (shuttingDown)
        m_shutdownCalls.push_back(pending);
}

void AlarmNotification::onActionInvoked(uint id, const QString& action, const QDBusMessage& message)
{
    // Signals arrive for other programs' notifications too, and an id means something only
    // together with the server that issued it.
    if (id == 0 || id != m_id || message.service() != m_server)
        return;
    if (action == kSnoozeAction)
        Q_EMIT snoozeRequested();
    else if (action == kStopAction)
        Q_EMIT stopRequested();
    else if (action == kDefaultAction)
        Q_EMIT raiseRequested();
}

void AlarmNotification::onNotificationClosed(uint id, uint reason, const QDBusMessage& message)
{
    Q_UNUSED(reason);
    if (id != 0 && id == m_id && message.service() == m_server)
        m_id = 0; // dismissed: the next change shows a new one
}
