// SPDX-License-Identifier: MIT
// The real alarm sound: one GStreamer playbin for one file, pre-rolled when opened.
#pragma once

#include "audio/SoundPlayer.h"

#include <QByteArray>
#include <QObject>

#include <memory>

struct _GstElement;
struct _GstMessage;
struct BusRelay;

// Plays MP3, WAV and MIDI files (MIDI through GStreamer's FluidSynth decoder and the
// General MIDI sound font). A path beginning with ":/" names a sound compiled into the
// program. open() pre-rolls the sound, paused and silent, so that play() only has to
// start it. An alarm stream (setAlarmStream) tells the sound server its volume and mute
// when it connects, which the server then does not replace by what it remembers for this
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
    struct BusEvent;

    // On a pipeline's thread: hands what the player needs of message to its own thread.
    static void relayMessage(BusRelay& relay, _GstMessage* message);
    void onBusEvent(const BusEvent& event);
    void fail();
    void reportStopped();
    void markAlarmStream();
    static void onSourceSetup(_GstElement* playbin, _GstElement* source, MediaSoundPlayer* self);

    // Bus messages from the pipeline's threads are delivered here, on the player's thread;
    // whatever is still on its way when the player goes is dropped with this object.
    QObject m_receiver;
    std::shared_ptr<BusRelay> m_relay;
    _GstElement* m_pipeline = nullptr;
    _GstElement* m_sink = nullptr; // the sound server's sink, owned by the pipeline; may be null
    QByteArray m_resource;         // a compiled-in sound, fed to the pipeline from memory
    int m_drainMs = 0;             // how long the sink's buffer takes to play out
    bool m_opened = false;
    bool m_failed = false;
    // The pipeline sits pre-rolled at the start of the sound: play() needs no rewind.
    bool m_atStart = false;
    // play() was asked for and neither the end nor a failure has been reported since.
    bool m_playRequested = false;
    bool m_reportedPlaying = false;
};

class MediaSoundPlayerFactory final : public SoundPlayerFactory {
public:
    std::unique_ptr<SoundPlayer> createPlayer() override;
};
