// SPDX-License-Identifier: MIT
// Pausing and resuming the user's own media players around an alarm.
#include "platform/linux/OtherPlayers.h"

#include "platform/linux/BusNames.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

using namespace BusNames;

namespace {

// Pauses other players through a chain of asynchronous calls: list the bus names, find each
// player's unique owner, read its properties, then send Pause or Stop. Every answer in the chain
// carries its round number and is dropped once that round is over. Meanwhile a signal subscription
// notes which paused players changed again. At the end, the untouched ones are asked for their
// status and get Play only if it is still "Paused".
const QString kPlaybackStatus = QStringLiteral("PlaybackStatus");

} // namespace

OtherPlayers::OtherPlayers(int callBoundMs, QObject* parent)
    : QObject(parent)
    , m_callBound(callBoundMs)
    , m_connection(QString())
{
}

void OtherPlayers::pausePlaying(const QDBusConnection& connection, const QString& own)
{
    // Ends the old subscription while m_connection still refers to the connection it was made on.
    forget();
    m_connection = connection;
    m_bPausing = true;
    // The copy travels with each callback of this round; a later call raises m_round, and answers
    // to the older round no longer match.
    const int round = ++m_round;
    // Whoever sends it, only the players paused here count (checked in the slot).
    m_bListening = m_connection.connect(QString(), kPlayerPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                                        SLOT(onPropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
    auto* watcher =
        new QDBusPendingCallWatcher(m_connection.asyncCall(BusCall(QStringLiteral("ListNames")), m_callBound), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, round, own](QDBusPendingCallWatcher* w) { onNames(w, round, own); });
}

void OtherPlayers::onNames(QDBusPendingCallWatcher* watcher, int round, const QString& own)
{
    // Runs before the early returns, so that dropped and failed answers free their watcher too.
    // Deletion is deferred because the watcher is still emitting finished().
    watcher->deleteLater();
    const QDBusPendingReply<QStringList> reply = *watcher;
    if (round != m_round || !m_bPausing || reply.isError())
        return;
    for (const QString& name : reply.value()) {
        if (!name.startsWith(kPlayerPrefix) || name == own)
            continue;
        QDBusMessage call = BusCall(QStringLiteral("GetNameOwner"));
        call << name;
        auto* owner = new QDBusPendingCallWatcher(m_connection.asyncCall(call, m_callBound), this);
        connect(owner, &QDBusPendingCallWatcher::finished, this,
                [this, round](QDBusPendingCallWatcher* w) { onOwner(w, round); });
    }
}

// Turns a well-known name into the unique one that the sets are keyed by. If two names both belong
// to ":1.42", the second answer finds it in m_asked and ends here, so the player is queried once.
void OtherPlayers::onOwner(QDBusPendingCallWatcher* watcher, int round)
{
    watcher->deleteLater();
    const QDBusPendingReply<QString> reply = *watcher;
    if (round != m_round || !m_bPausing || reply.isError())
        return;
    const QString owner = reply.value();
    // One player may own several names; this program owns one of its own.
    if (owner.isEmpty() || owner == m_connection.baseService() || m_asked.contains(owner))
        return;
    m_asked.insert(owner);
    // Addressed to the unique name, so the call can't reach another program that takes over the
    // well-known name.
    QDBusMessage call = QDBusMessage::createMethodCall(owner, kPlayerPath, kProperties, QStringLiteral("GetAll"));
    call << kPlayerInterface;
    auto* state = new QDBusPendingCallWatcher(m_connection.asyncCall(call, m_callBound), this);
    connect(state, &QDBusPendingCallWatcher::finished, this,
            [this, round, owner](QDBusPendingCallWatcher* w) { onPlayerState(w, round, owner); });
}

void OtherPlayers::onPlayerState(QDBusPendingCallWatcher* watcher, int round, const QString& owner)
{
    watcher->deleteLater();
    const QDBusPendingReply<QVariantMap> reply = *watcher;
    if (round != m_round || !m_bPausing || reply.isError())
        return;
    // A missing PlaybackStatus reads as an empty string, which counts as not playing.
    const QVariantMap properties = reply.value();
    // Only one that plays now: some players take Pause for PlayPause.
    if (properties.value(kPlaybackStatus).toString() != QLatin1String("Playing"))
        return;
    // A player that doesn't report CanPause is taken to be able to pause.
    if (properties.value(QStringLiteral("CanPause"), true).toBool()) {
        // Recorded before the call goes out, so that the status change it causes is already
        // recognised in onPropertiesChanged().
        m_paused.insert(owner);
        callPlayer(owner, QStringLiteral("Pause"));
    } else {
        // Not entered in m_paused: a stopped player is never started again by resumePaused().
        callPlayer(owner, QStringLiteral("Stop"));
    }
}

void OtherPlayers::callPlayer(const QString& owner, const QString& method)
{
    // The answer does not matter: what the player does shows in its status.
    m_connection.asyncCall(QDBusMessage::createMethodCall(owner, kPlayerPath, kPlayerInterface, method), m_callBound);
}

void OtherPlayers::onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                       const QStringList& invalidated, const QDBusMessage& message)
{
    Q_UNUSED(invalidated);
    const QString sender = message.service();
    // Bus signals carry the sender's unique name, which is what m_paused holds. Changes without a
    // playback status, such as a new volume, say nothing about pausing.
    if (interface != kPlayerInterface || !m_paused.contains(sender) || !changed.contains(kPlaybackStatus))
        return;
    // Paused, as asked; anything after that is the user's doing.
    if (changed.value(kPlaybackStatus).toString() != QLatin1String("Paused"))
        m_touched.insert(sender);
}

void OtherPlayers::resumePaused()
{
    // Taken before forget() empties both sets. A player that went Paused, Playing, Paused stays in
    // m_touched and is left out, although it is paused now.
    const QSet<QString> paused = m_paused - m_touched;
    const int round = m_round;
    // Also clears m_bPausing, so a late answer from the pausing chain can't pause a player after
    // the alarm is over.
    forget();
    for (const QString& owner : paused) {
        // Its status again: one that the user started, stopped or closed meanwhile stays as it is.
        QDBusMessage call = QDBusMessage::createMethodCall(owner, kPlayerPath, kProperties, QStringLiteral("Get"));
        call << kPlayerInterface << kPlaybackStatus;
        auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call, m_callBound), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, round, owner](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusPendingReply<QDBusVariant> reply = *w;
            // A new alarm that began meanwhile has paused it again, or will.
            if (round != m_round || m_bPausing || reply.isError())
                return;
            // Get wraps the property in a variant, hence the extra unwrapping before the
            // comparison.
            if (reply.value().variant().toString() == QLatin1String("Paused"))
                callPlayer(owner, QStringLiteral("Play"));
        });
    }
}

// Leaves m_round and m_connection alone: resumePaused() calls this first and then needs both for
// its status queries.
void OtherPlayers::forget()
{
    m_bPausing = false;
    m_asked.clear();
    m_paused.clear();
    m_touched.clear();
    stopListening();
}

void OtherPlayers::stopListening()
{
    if (!m_bListening)
        return;
    // The arguments have to match those of connect() in pausePlaying(), or the subscription isn't
    // found and stays in place.
    m_connection.disconnect(QString(), kPlayerPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                            SLOT(onPropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
    m_bListening = false;
}
