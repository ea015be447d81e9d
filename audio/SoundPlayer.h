// SPDX-License-Identifier: MIT
// One alarm sound and the maker of such sounds: the interface the program's own players and
// the media module's players implement. Plain abstract classes, so that the module needs
// nothing from the program that loads it.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <utility>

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
    // from inside play() or stop().
    void setModeCallback(ModeCallback callback) { m_modeCallback = std::move(callback); }

protected:
    void reportMode(PlayerMode mode)
    {
        if (m_modeCallback)
            m_modeCallback(mode);
    }

private:
    ModeCallback m_modeCallback;
};

class SoundPlayerFactory {
public:
    virtual ~SoundPlayerFactory() = default;
    virtual std::unique_ptr<SoundPlayer> createPlayer() = 0;
};
