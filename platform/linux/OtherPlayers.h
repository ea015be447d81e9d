// SPDX-License-Identifier: MIT
// The user's own media players while the alarm rings: those that play when it starts are
// paused (or stopped, when they cannot pause), and once it is over those of them that are
// still paused as it left them play again. Players are known by their unique bus names, so
// that one which went away and came back is not taken for the one paused. Every call is
// asynchronous and bounded; a player that does not answer is left as it is.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>

class QDBusMessage;
class QDBusPendingCallWatcher;

class OtherPlayers : public QObject {
    Q_OBJECT
public:
    explicit OtherPlayers(int callBoundMs, QObject* parent = nullptr);

    // Pauses every player on the connection that plays, but the one named own.
    void pausePlaying(const QDBusConnection& connection, const QString& own);
    // Plays again the players it paused that are still paused, and forgets them.
    void resumePaused();
    // Forgets them, leaving them paused.
    void forget();

private Q_SLOTS:
    // The bus delivers signals by slot name only: named in pausePlaying().
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated,
                             const QDBusMessage& message);

private:
    void onNames(QDBusPendingCallWatcher* watcher, int round, const QString& own);
    void onOwner(QDBusPendingCallWatcher* watcher, int round);
    void onPlayerState(QDBusPendingCallWatcher* watcher, int round, const QString& owner);
    void callPlayer(const QString& owner, const QString& method);
    void stopListening();

    int m_callBound;
    QDBusConnection m_connection;
    int m_round = 0;         // counts alarms: answers for an earlier one are dropped
    bool m_bPausing = false; // between pausePlaying and the alarm's end
    bool m_bListening = false;
    QSet<QString> m_asked;   // unique names already looked at in this round
    QSet<QString> m_paused;  // unique names told to pause
    QSet<QString> m_touched; // of those, the ones that played or stopped since
};
