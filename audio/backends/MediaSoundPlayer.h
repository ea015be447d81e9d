// The real alarm sound: one QMediaPlayer with its own QAudioOutput, for one file.
#pragma once

#include "audio/PlayerHost.h"

class QAudioOutput;
class QMediaPlayer;

// Plays MP3, WAV and MIDI files (MIDI through GStreamer's FluidSynth decoder and the
// General MIDI sound font). A path beginning with ":/" names a sound compiled into the
// program. Reports Playing once the sound runs and Stopped when it has played to its end
// or could not be played; an explicit stop() or close() reports nothing by itself.
class MediaSoundPlayer final : public SoundPlayer {
    Q_OBJECT
public:
    explicit MediaSoundPlayer(QObject* parent = nullptr);
    ~MediaSoundPlayer() override;

    void open(const QString& path) override;
    void play() override;
    void stop() override;
    void close() override;
    bool failed() const override { return m_failed; }

private:
    void fail();
    void reportStopped();

    QMediaPlayer* m_player;
    QAudioOutput* m_output;
    bool m_failed = false;
    // play() was asked for and neither the end nor a failure has been reported since.
    bool m_playRequested = false;
};

class MediaSoundPlayerFactory final : public SoundPlayerFactory {
public:
    std::unique_ptr<SoundPlayer> createPlayer() override;
};
