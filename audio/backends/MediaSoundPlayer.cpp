// SPDX-License-Identifier: MIT
// The real alarm sound over QtMultimedia.
#include "audio/backends/MediaSoundPlayer.h"

#include "audio/backends/MidiGain.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

// Runs once, before the first QMediaPlayer exists.
static void initMediaOnce()
{
    // MIDI plays only through GStreamer (its FluidSynth decoder); the other back end
    // cannot decode it. Whoever sets the variable on purpose keeps their choice.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    RaiseMidiGain();
}

namespace {

std::unique_ptr<QMediaPlayer> newMediaPlayer()
{
    static const bool mediaReady = (initMediaOnce(), true);
    Q_UNUSED(mediaReady);
    return std::make_unique<QMediaPlayer>();
}

QUrl urlForPath(const QString& path)
{
    // QMediaPlayer reads qrc: URLs itself (streamed to the back end, or through a
    // temporary copy where the back end cannot stream).
    if (path.startsWith(QLatin1String(":/")))
        return QUrl(QLatin1String("qrc") + path);
    return QUrl::fromLocalFile(path);
}

} // namespace

MediaSoundPlayer::MediaSoundPlayer()
    : m_output(std::make_unique<QAudioOutput>())
    , m_player(newMediaPlayer())
{
    // Loudness is the master volume's business; this stream always plays at full scale.
    m_output->setVolume(1.0f);
    m_player->setAudioOutput(m_output.get());

    // The media player is the context of every connection: they end with it.
    QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, m_player.get(),
                     [this](QMediaPlayer::MediaStatus status) {
                         switch (status) {
                         case QMediaPlayer::EndOfMedia: reportStopped(); break;
                         case QMediaPlayer::InvalidMedia: fail(); break;
                         default: break;
                         }
                     });
    QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, m_player.get(), [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError)
            fail();
    });
    QObject::connect(m_player.get(), &QMediaPlayer::playbackStateChanged, m_player.get(),
                     [this](QMediaPlayer::PlaybackState state) {
                         if (state == QMediaPlayer::PlayingState && m_playRequested && !m_failed)
                             reportMode(PlayerMode::Playing);
                     });
}

MediaSoundPlayer::~MediaSoundPlayer()
{
    // Nothing may be reported from a player that is going away.
    QObject::disconnect(m_player.get(), nullptr, m_player.get(), nullptr);
    m_player->stop();
}

void MediaSoundPlayer::open(const QString& path)
{
    m_failed = false;
    m_playRequested = false;
    m_player->setSource(urlForPath(path));
    if (m_player->error() != QMediaPlayer::NoError)
        fail();
}

void MediaSoundPlayer::play()
{
    m_playRequested = true;
    if (m_failed) {
        // The failure happened before anyone listened: report it now, as an ended sound.
        reportStopped();
        return;
    }
    m_player->play();
}

void MediaSoundPlayer::stop()
{
    m_playRequested = false;
    m_player->stop();
}

void MediaSoundPlayer::close()
{
    m_playRequested = false;
    m_player->stop();
    m_player->setSource(QUrl());
}

void MediaSoundPlayer::fail()
{
    m_failed = true;
    reportStopped();
}

void MediaSoundPlayer::reportStopped()
{
    // One report per play(): the end and a late error of the same run count once.
    if (!m_playRequested)
        return;
    m_playRequested = false;
    reportMode(PlayerMode::Stopped);
}

std::unique_ptr<SoundPlayer> MediaSoundPlayerFactory::createPlayer()
{
    return std::make_unique<MediaSoundPlayer>();
}
