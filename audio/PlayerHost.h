// SPDX-License-Identifier: MIT
// Players for alarm sounds, one per sound, known by handles like window handles:
// created for one file, started, stopped, closed and destroyed, and reporting a change
// of mode with their own handle on the user-interface thread. Commands sent to a
// handle that is gone are harmless and do nothing.
#pragma once

#include "audio/SoundPlayer.h"

#include <QDateTime>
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
    // The alarm's host: every player it makes plays an alarm stream (SoundPlayer::setAlarmStream).
    void setAlarmStreams(bool alarm) { m_alarmStreams = alarm; }

    // Creates a player for path and opens the file in it.
    PlayerHandle create(const QString& path);
    void play(PlayerHandle handle);
    void stop(PlayerHandle handle);
    void close(PlayerHandle handle);
    void destroy(PlayerHandle handle);
    // Lets a player go: stop, close and destroy, in that order.
    void release(PlayerHandle handle);
    bool exists(PlayerHandle handle) const;
    // The sound could not be played, or it answered neither Playing nor Stopped in time.
    bool failed(PlayerHandle handle) const;

    // Gets a player ready ahead of time (media back end loaded, its player made), without
    // opening anything, so that a later preroll() or create() does not wait for the loading.
    void prepare(const QString& path);
    // Opens path ahead of time in a player of its own, pre-rolled (paused and silent), so
    // that create() for the same unchanged file hands this player over and play() only has
    // to start it. Asking again for the same file keeps the player; another file replaces it.
    // A pre-rolled player that then fails or hangs on its first play() is replaced, under
    // the same handle, by one that opens the file afresh: a pre-roll never costs a sound.
    void preroll(const QString& path);
    // Forgets what was made ahead (the alarm moved, the machine slept).
    void dropPrepared();
    // The file now pre-rolled, or empty.
    QString prerolledPath() const { return m_prepared.player ? m_prepared.path : QString(); }

Q_SIGNALS:
    void notifyMode(PlayerHandle handle, PlayerMode mode);

private:
    struct Entry {
        std::unique_ptr<SoundPlayer> player;
        QString path;
        int run = 0;            // counts the play() calls: what a report or a timer belongs to
        bool playing = false;   // the run is on: no Stopped posted for it yet
        bool answered = false;  // the player has reported during this run
        bool stalled = false;   // the watchdog gave up on it
        bool prerolled = false; // handed over from preroll() and not yet replaced
    };

    // What was made ahead: a player, and the file opened in it (empty: none yet).
    struct Prepared {
        std::unique_ptr<SoundPlayer> player;
        bool bell = false; // made by the bells' factory
        QString path;
        QDateTime modified; // the file as it was when opened: a file changed since is opened afresh
        qint64 size = -1;
    };

    std::unique_ptr<SoundPlayer> makePlayer(const QString& path, bool* bell = nullptr);
    std::unique_ptr<SoundPlayer> madeBy(SoundPlayerFactory& factory) const;
    bool isBell(const QString& path) const { return m_bellFactory && m_isBell(path); }
    static void stampFile(Prepared& prepared);
    // The one rule for what comes back late (see the top of PlayerHost.cpp): the entry
    // whose run is still on, else null.
    Entry* runningEntry(PlayerHandle handle, int run);
    bool reopenPrerolled(PlayerHandle handle);
    void reopen(PlayerHandle handle, int run);
    PlayerHandle adopt(std::unique_ptr<SoundPlayer> player, const QString& path, bool prerolled);
    void listen(PlayerHandle handle, Entry& entry);
    void startRun(PlayerHandle handle, Entry& entry);
    void onPlayerMode(PlayerHandle handle, int run, PlayerMode mode);
    void onWatchdog(PlayerHandle handle, int run);
    void reportFailure(PlayerHandle handle);
    void endPlaying(PlayerHandle handle);
    void post(PlayerHandle handle, PlayerMode mode, int delayMs = 0);

    SoundPlayerFactory& m_factory;
    SoundPlayerFactory* m_bellFactory = nullptr;
    std::function<bool(const QString&)> m_isBell;
    bool m_alarmStreams = false;
    PlayerHandle m_nextHandle = 1;
    std::unordered_map<PlayerHandle, Entry> m_players;
    Prepared m_prepared;
    int m_failuresInRow = 0; // failed sounds since the last one that played to its end
};
