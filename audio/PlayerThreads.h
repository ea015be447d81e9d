// SPDX-License-Identifier: MIT
// Players that run on threads of their own, so that a media framework which blocks (a
// pipeline that takes a second to tear down after a file it could not decode, a sound
// server that does not answer) never holds up the user-interface thread.
#pragma once

#include "audio/SoundPlayer.h"

#include <memory>

struct PlayerThreadsShared;

// Wraps another factory: each player it makes is a stand-in on the calling thread whose
// calls are posted to a thread of that player's own, where the real player is made, used
// and destroyed. Reports come back posted to the calling thread, which must run an event
// loop, each to the mode callback that was set when the call it was heard in was made (so a
// callback that stamps what it listens for keeps its stamp across the thread). A player's
// own thread means that one that blocks while closing delays no other.
// The wrapped factory is called from those threads and must outlive them.
class ThreadedPlayerFactory final : public SoundPlayerFactory {
public:
    explicit ThreadedPlayerFactory(SoundPlayerFactory& inner);
    // Ends the threads as shutdown(kDefaultShutdownMs) does.
    ~ThreadedPlayerFactory() override;

    std::unique_ptr<SoundPlayer> createPlayer() override;

    // Ends every player thread, waiting for them at most timeoutMs in all. A thread still
    // stuck after that is left behind (with whatever it holds); returns false then.
    bool shutdown(int timeoutMs);
    // Player threads not yet ended.
    int threadCount() const;

    static constexpr int kDefaultShutdownMs = 500;

private:
    PlayerThreadsShared* m_shared; // left behind on purpose when a thread is stuck
    bool m_stuck = false;
};
