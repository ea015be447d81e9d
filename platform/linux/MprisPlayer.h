// SPDX-License-Identifier: MIT
// The ringing alarm as a media player on the session bus: the two MPRIS interfaces at
// /org/mpris/MediaPlayer2, which the lock screen shows and the media keys drive. Pause (and
// PlayPause) while it sounds is SNOOZE, Stop is STOP, Raise brings the window up; the rest of
// what a player can do is refused through its Can... properties and does nothing.
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class MprisPlayer : public QObject {
    Q_OBJECT
public:
    struct State {
        bool sounding = false;      // false: in a snooze pause
        bool snoozeOffered = false; // Pause snoozes
        QString title;
        QStringList artist;
    };

    explicit MprisPlayer(QObject* parent = nullptr);

    // Puts the object on the connection; each later change of its state is announced there.
    bool exportOn(const QDBusConnection& connection);
    void unexport();
    // A new alarm: a track of its own.
    void newTrack();
    // Sends PropertiesChanged with what differs from the state before.
    void setState(const State& state);

    // What the interfaces report.
    QString playbackStatus() const;
    QVariantMap metadata() const;
    bool canPause() const { return m_state.sounding && m_state.snoozeOffered; }
    // Play has nothing to start: the alarm sounds, or its pause ends only by its timer.
    bool canPlay() const { return m_state.sounding; }

    // What the bus asked for.
    void pause();
    void playPause();
    void stop();
    void raise();

Q_SIGNALS:
    void snoozeRequested();
    void stopRequested();
    void raiseRequested();

private:
    QVariantMap changingProperties() const;

    State m_state;
    int m_track = 0;
    bool m_bExported = false;
    bool m_bAdapted = false; // the interfaces are made
    QDBusConnection m_connection;
};

// org.mpris.MediaPlayer2: who the player is.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    explicit MprisRootAdaptor(MprisPlayer* player);

    bool CanQuit() const { return false; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QString Identity() const;
    QString DesktopEntry() const;
    QStringList SupportedUriSchemes() const { return {}; }
    QStringList SupportedMimeTypes() const { return {}; }

public Q_SLOTS:
    void Raise();
    void Quit() {}

private:
    MprisPlayer* m_player;
};

// org.mpris.MediaPlayer2.Player: the alarm as a track that plays.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate WRITE setRate)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(bool CanGoNext READ No)
    Q_PROPERTY(bool CanGoPrevious READ No)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ No)
    Q_PROPERTY(bool CanControl READ CanControl)
public:
    explicit MprisPlayerAdaptor(MprisPlayer* player);

    QString PlaybackStatus() const { return m_player->playbackStatus(); }
    double Rate() const { return 1.0; }
    // The rate and the volume are not the desktop's to change: what is written is ignored.
    void setRate(double) {}
    QVariantMap Metadata() const { return m_player->metadata(); }
    double Volume() const { return 1.0; }
    void setVolume(double) {}
    qlonglong Position() const { return 0; }
    bool No() const { return false; }
    bool CanPlay() const { return m_player->canPlay(); }
    bool CanPause() const { return m_player->canPause(); }
    bool CanControl() const { return true; }

public Q_SLOTS:
    void Pause();
    void PlayPause();
    void Stop();
    void Play() {}
    void Next() {}
    void Previous() {}
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath&, qlonglong) {}
    void OpenUri(const QString&) {}

Q_SIGNALS:
    void Seeked(qlonglong position);

private:
    MprisPlayer* m_player;
};
