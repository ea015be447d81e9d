// SPDX-License-Identifier: MIT
// Keeps the alarm's players by handle and turns their reports into notifications.
#include "audio/PlayerHost.h"

#include <QTimer>

// How notifications are delivered: always posted to the event loop, never from inside
// a call. A receiver therefore never runs inside a player's own signal (it may destroy
// that player) and never hears of a player before create() has returned its handle, even
// when the player fails while opening the file.
//
// A stop request (stop, close or destroy of a player that is playing) posts one Stopped
// notification, just as the end of the sound does; it is delivered even when the player
// has been destroyed in the meantime, so a holder that waits for Stopped to forget its
// player is never left waiting. Each play() is followed by at most one Stopped.
//
// Sounds that fail one after another are reported at once up to a point; beyond that each
// further failure is reported only after a pause, so that a holder which answers every
// Stopped with a new sound (the alarm rotation) cannot spin when nothing can play at all.
//
// A player asked to play that reports neither Playing nor Stopped within a few seconds (a
// pipeline or a sound server that hangs) is given up: it is stopped and reported as a
// failed Stopped, so the alarm moves on to the next sound instead of staying silent.

namespace {
constexpr int kFailuresReportedAtOnce = 5;
constexpr int kFailurePauseMs = 1000;
// A cold media back end takes most of a second to start its first sound; a loaded
// machine may double that.
constexpr int kWatchdogMs = 4000;
} // namespace

PlayerHost::PlayerHost(SoundPlayerFactory& factory, QObject* parent)
    : QObject(parent)
    , m_factory(factory)
{
}

PlayerHost::~PlayerHost()
{
    // The players go first, and none of them may report into a host being torn down.
    for (auto& [handle, entry] : m_players)
        entry.player->setModeCallback({});
    m_players.clear();
}

void PlayerHost::setBellPlayers(SoundPlayerFactory* factory, std::function<bool(const QString&)> isBell)
{
    m_bellFactory = isBell ? factory : nullptr;
    m_isBell = std::move(isBell);
}

PlayerHandle PlayerHost::create(const QString& path)
{
    std::unique_ptr<SoundPlayer> player;
    if (m_bellFactory && m_isBell(path))
        player = m_bellFactory->createPlayer();
    else
        player = m_prepared ? std::move(m_prepared) : m_factory.createPlayer();
    player->open(path);
    return adopt(std::move(player));
}

PlayerHandle PlayerHost::adopt(std::unique_ptr<SoundPlayer> player)
{
    const PlayerHandle handle = m_nextHandle++;
    // Players report on this thread. The callback is cleared before a player is let go
    // and when the host goes, so no report reaches a host that has forgotten the player.
    player->setModeCallback([this, handle](PlayerMode mode) { onPlayerMode(handle, mode); });
    m_players.emplace(handle, Entry{std::move(player)});
    return handle;
}

void PlayerHost::play(PlayerHandle handle)
{
    const auto it = m_players.find(handle);
    if (it == m_players.end())
        return;
    // A second play() restarts the sound; the run it cuts short ends like a stop.
    endPlaying(handle);
    Entry& entry = it->second;
    entry.playing = true;
    entry.answered = false;
    entry.stalled = false;
    const int playCount = ++entry.playCount;
    QTimer::singleShot(kWatchdogMs, this, [this, handle, playCount] { onWatchdog(handle, playCount); });
    entry.player->play();
}

void PlayerHost::stop(PlayerHandle handle)
{
    const auto it = m_players.find(handle);
    if (it == m_players.end())
        return;
    endPlaying(handle);
    it->second.player->stop();
}

void PlayerHost::close(PlayerHandle handle)
{
    const auto it = m_players.find(handle);
    if (it == m_players.end())
        return;
    endPlaying(handle);
    it->second.player->close();
}

void PlayerHost::destroy(PlayerHandle handle)
{
    const auto it = m_players.find(handle);
    if (it == m_players.end())
        return;
    endPlaying(handle);
    // Safe to delete at once: players report to this host only, and the host never calls
    // out while a player is on the stack (see the delivery rule above).
    std::unique_ptr<SoundPlayer> player = std::move(it->second.player);
    m_players.erase(it);
    player->setModeCallback({});
    player->stop();
}

bool PlayerHost::exists(PlayerHandle handle) const
{
    return m_players.find(handle) != m_players.end();
}

bool PlayerHost::failed(PlayerHandle handle) const
{
    const auto it = m_players.find(handle);
    return it != m_players.end() && (it->second.stalled || it->second.player->failed());
}

void PlayerHost::prepare(const QString& path)
{
    // The file is not opened yet: with Qt 6.4's GStreamer back end, opening prerolls the
    // pipeline, and a pipeline that sat prerolled before play() was measured to start its
    // sound later (0.2 s to 2 s) than one opened right before play() (about 0.15 s). What
    // is slow and worth doing ahead is loading the back end and making the player, the
    // first of which takes most of a second on a cold start.
    if (m_prepared)
        return;
    if (m_bellFactory && m_isBell(path))
        return; // a bell's own player needs no preparing
    m_prepared = m_factory.createPlayer();
}

void PlayerHost::onPlayerMode(PlayerHandle handle, PlayerMode mode)
{
    const auto it = m_players.find(handle);
    if (it == m_players.end() || !it->second.playing)
        return; // not asked to play, or its stop has already been reported
    it->second.answered = true;
    if (mode == PlayerMode::Playing) {
        post(handle, mode);
        return;
    }
    it->second.playing = false;
    if (!it->second.player->failed()) {
        m_failuresInRow = 0;
        post(handle, mode);
        return;
    }
    reportFailure(handle);
}

void PlayerHost::onWatchdog(PlayerHandle handle, int playCount)
{
    const auto it = m_players.find(handle);
    if (it == m_players.end())
        return;
    Entry& entry = it->second;
    if (entry.playCount != playCount || !entry.playing || entry.answered)
        return;
    entry.playing = false;
    entry.stalled = true;
    entry.player->stop();
    reportFailure(handle);
}

void PlayerHost::reportFailure(PlayerHandle handle)
{
    ++m_failuresInRow;
    post(handle, PlayerMode::Stopped, m_failuresInRow > kFailuresReportedAtOnce ? kFailurePauseMs : 0);
}

void PlayerHost::endPlaying(PlayerHandle handle)
{
    Entry& entry = m_players.at(handle);
    if (!entry.playing)
        return;
    entry.playing = false;
    post(handle, PlayerMode::Stopped);
}

void PlayerHost::post(PlayerHandle handle, PlayerMode mode, int delayMs)
{
    QTimer::singleShot(delayMs, this, [this, handle, mode] { Q_EMIT notifyMode(handle, mode); });
}
