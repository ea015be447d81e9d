// SPDX-License-Identifier: MIT
// Players for alarm sounds, one per sound, known by handles like window handles:
// created for one file, started, stopped, closed and destroyed, and reporting a change
// of mode with their own handle on the user-interface thread. Commands sent to a
// handle that is gone are harmless and do nothing.
#pragma once

#include "audio/SoundPlayer.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

using PlayerHandle = std::uint64_t; // 0 is never a player

class PlayerHost : public QObject {
    Q_OBJECT
public:
    explicit PlayerHost(SoundPlayerFactory& factory, QObject* parent = nullptr);
    ~PlayerHost() override;

    // The bells (the bell file and the one compiled into the program, the sounds of last
    // resort): when set, the paths that isBell picks get their players from this factory,
    // which needs no media framework, instead.
    void setBellPlayers(SoundPlayerFactory* factory, std::function<bool(const QString&)> isBell);

    // Creates a player for path and opens the file in it.
    PlayerHandle create(const QString& path);
    void play(PlayerHandle handle);
    void stop(PlayerHandle handle);
    void close(PlayerHandle handle);
    void destroy(PlayerHandle handle);
    bool exists(PlayerHandle handle) const;
    // The sound could not be played, or it answered neither Playing nor Stopped in time.
    bool failed(PlayerHandle handle) const;

    // Gets a player ready ahead of time (media back end loaded, audio output attached),
    // so that the next create() starts without the back end's loading delay. create()
    // hands this player over whatever its path and opens the file then: a file opened
    // long before play() starts late (see PlayerHost.cpp).
    void prepare(const QString& path);

Q_SIGNALS:
    void notifyMode(PlayerHandle handle, PlayerMode mode);

private:
    struct Entry {
        std::unique_ptr<SoundPlayer> player;
        bool playing = false;  // play() sent and no Stopped reported since
        bool answered = false; // the player has reported since the last play()
        bool stalled = false;  // the watchdog gave up on it
        int playCount = 0;     // which play() a watchdog belongs to
    };

    PlayerHandle adopt(std::unique_ptr<SoundPlayer> player);
    void onPlayerMode(PlayerHandle handle, PlayerMode mode);
    void onWatchdog(PlayerHandle handle, int playCount);
    void reportFailure(PlayerHandle handle);
    void endPlaying(PlayerHandle handle);
    void post(PlayerHandle handle, PlayerMode mode, int delayMs = 0);

    SoundPlayerFactory& m_factory;
    SoundPlayerFactory* m_bellFactory = nullptr;
    std::function<bool(const QString&)> m_isBell;
    PlayerHandle m_nextHandle = 1;
    std::unordered_map<PlayerHandle, Entry> m_players;
    std::unique_ptr<SoundPlayer> m_prepared; // made ahead, no file opened yet
    int m_failuresInRow = 0;                 // failed sounds since the last one that played to its end
};
