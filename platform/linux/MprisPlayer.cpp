// SPDX-License-Identifier: MIT
// The alarm's media-player object and its two interfaces.
#include "platform/linux/MprisPlayer.h"

#include "platform/linux/BusNames.h"

#include <QDBusMessage>

using namespace BusNames;

// Presents the ringing alarm on the session bus through two adaptors that hold no state and ask
// this object for every changing value. Bus calls come in through an adaptor and leave as a
// request signal; nothing here changes the alarm itself. The new state returns through setState(),
// which works out the difference and announces it while the object is exported.
MprisPlayer::MprisPlayer(QObject* parent)
    : QObject(parent)
    , m_connection(QString())
{
}

bool MprisPlayer::exportOn(const QDBusConnection& connection)
{
    // Must come before m_connection is replaced, since it unregisters the path on the connection
    // held until now.
    unexport();
    if (!m_bAdapted) {
        // Made with the first alarm, not at start-up; owned by this object and exported with it.
        new MprisRootAdaptor(this);
        // ExportAdaptors exports the adaptors that are children of the object, so both must exist
        // before registerObject(). m_bAdapted keeps a second export from adding another pair.
        new MprisPlayerAdaptor(this);
        m_bAdapted = true;
    }
    m_connection = connection;
    m_bExported = m_connection.registerObject(kPlayerPath, this, QDBusConnection::ExportAdaptors);
    return m_bExported;
}

void MprisPlayer::unexport()
{
    if (m_bExported)
        m_connection.unregisterObject(kPlayerPath);
    m_bExported = false;
}

void MprisPlayer::newTrack()
{
    ++m_track;
}

// Compares the reported properties before and after the assignment. Going from sounding with
// snooze offered to a snooze pause, PlaybackStatus turns from "Playing" to "Paused", and CanPause
// and CanPlay from true to false.
void MprisPlayer::setState(const State& state)
{
    const QVariantMap before = changingProperties();
    m_state = state;
    const QVariantMap after = changingProperties();
    QVariantMap changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    // The state is already stored, so a player exported later still reports it.
    if (changed.isEmpty() || !m_bExported)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(kPlayerPath, kProperties, QStringLiteral("PropertiesChanged"));
    // The empty list names the invalidated properties: there are none, as new values are sent
    // along.
    signal << kPlayerInterface << changed << QStringList();
    m_connection.send(signal);
}

QVariantMap MprisPlayer::changingProperties() const
{
    return {
        {QStringLiteral("PlaybackStatus"), playbackStatus()},
        {QStringLiteral("Metadata"), metadata()},
        {QStringLiteral("CanPause"), canPause()},
        {QStringLiteral("CanPlay"), canPlay()},
    };
}

QString MprisPlayer::playbackStatus() const
{
    return m_state.sounding ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

QVariantMap MprisPlayer::metadata() const
{
    // A track id may not lie under /org/mpris.
    return {
        {QStringLiteral("mpris:trackid"),
         QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/example/korvalen/alarm/%1").arg(m_track)))},
        {QStringLiteral("xesam:title"), m_state.title},
        {QStringLiteral("xesam:artist"), m_state.artist},
    };
}

// A bus client can call Pause whatever CanPause says, so the condition is checked again here.
void MprisPlayer::pause()
{
    if (canPause())
        Q_EMIT snoozeRequested();
}

void MprisPlayer::playPause()
{
    // Playing, it pauses; in a pause, Play has nothing to do.
    pause();
}

void MprisPlayer::stop()
{
    // Unlike pause(), this has no condition, so it also works during a snooze pause.
    Q_EMIT stopRequested();
}

void MprisPlayer::raise()
{
    Q_EMIT raiseRequested();
}

MprisRootAdaptor::MprisRootAdaptor(MprisPlayer* player)
    : QDBusAbstractAdaptor(player)
    , m_player(player)
{
}

QString MprisRootAdaptor::Identity() const
{
    return QStringLiteral("Korvalen");
}

QString MprisRootAdaptor::DesktopEntry() const
{
    return kDesktopEntry;
}

void MprisRootAdaptor::Raise()
{
    m_player->raise();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisPlayer* player)
    : QDBusAbstractAdaptor(player)
    , m_player(player)
{
}

void MprisPlayerAdaptor::Pause()
{
    m_player->pause();
}

void MprisPlayerAdaptor::PlayPause()
{
    m_player->playPause();
}

void MprisPlayerAdaptor::Stop()
{
    m_player->stop();
}
