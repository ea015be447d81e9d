// SPDX-License-Identifier: MIT
// One alarm sound and the maker of such sounds: the interface the program's own players and
// the media module's players implement. Plain abstract classes, so that the module needs
// nothing from the program that loads it.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <utility>

// The sound server's stream property that marks the alarm's own streams, and its value. A
// stream so marked is remembered by the sound server apart from this program's other
// streams (the settings dialog's test playback), and the mixer finds the alarm's output by it.
inline constexpr const char* kAlarmStreamProperty = "application.id";
inline constexpr const char* kAlarmStreamId = "org.example.korvalen.alarm";

enum class PlayerMode {
    Playing,
    Stopped, // played to its end, or could not be played (see SoundPlayer::failed)
};

class SoundPlayer {
public:
    using ModeCallback = std::function<void(PlayerMode)>;

    SoundPlayer() = default;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;
    virtual ~SoundPlayer() = default;

    virtual void open(const QString& path) = 0;
    virtual void play() = 0; // from the beginning
    virtual void stop() = 0;
    virtual void close() = 0; // releases the file and the audio device
    // True when the sound could not be played (missing, undecodable, no device):
    // the player then reports Stopped as if the sound had ended.
    virtual bool failed() const = 0;

    // Who hears of mode changes; called on the thread the player lives on, possibly
    // from inside play() or stop(). A report is about the latest call made to the player:
    // what it would have said about an earlier one is never heard.
    void setModeCallback(ModeCallback callback) { m_modeCallback = std::move(callback); }

    // An alarm's sound: its stream plays unmuted at full stream volume, whatever the sound
    // server remembers for this program, and carries kAlarmStreamId. Any other sound (a
    // test playback) plays as the user left its stream. Set before open().
    void setAlarmStream(bool alarm) { m_alarmStream = alarm; }
    bool alarmStream() const { return m_alarmStream; }

protected:
    const ModeCallback& modeCallback() const { return m_modeCallback; }
    void reportMode(PlayerMode mode)
    {
        if (m_modeCallback)
            m_modeCallback(mode);
    }

private:
    ModeCallback m_modeCallback;
    bool m_alarmStream = false;
};

class SoundPlayerFactory {
public:
    virtual ~SoundPlayerFactory() = default;
    virtual std::unique_ptr<SoundPlayer> createPlayer() = 0;
};
