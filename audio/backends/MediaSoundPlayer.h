// SPDX-License-Identifier: MIT
// The real alarm sound: one QMediaPlayer with its own QAudioOutput, for one file.
#pragma once

#include "audio/SoundPlayer.h"

#include <memory>

class QAudioOutput;
class QMediaPlayer;

// Plays MP3, WAV and MIDI files (MIDI through GStreamer's FluidSynth decoder and the
// General MIDI sound font). A path beginning with ":/" names a sound compiled into the
// program. Reports Playing once the sound runs and Stopped when it has played to its end
// or could not be played; an explicit stop() or close() reports nothing by itself.
// Lives on the thread that made it, which must run an event loop.
class MediaSoundPlayer final : public SoundPlayer {
public:
    MediaSoundPlayer();
    ~MediaSoundPlayer() override;

    void open(const QString& path) override;
    void play() override;
    void stop() override;
    void close() override;
    bool failed() const override { return m_failed; }

private:
    void fail();
    void reportStopped();

    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player; // goes before the output it plays into
    bool m_failed = false;
    // play() was asked for and neither the end nor a failure has been reported since.
    bool m_playRequested = false;
};

class MediaSoundPlayerFactory final : public SoundPlayerFactory {
public:
    std::unique_ptr<SoundPlayer> createPlayer() override;
};
