// SPDX-License-Identifier: MIT
// Keeps the alarm's players by handle and turns their reports into notifications.
#include "audio/PlayerHost.h"

#include <QFileInfo>
#include <QTimer>

// How notifications are delivered: always posted to the event loop, never from inside
// a call. A receiver therefore never runs inside a player's own signal (it may destroy
// that player) and never hears of a player before create() has returned its handle, even
// when the player fails while opening the file.
//
// Each play() starts a run of its player. Whatever comes back later (a player's report,
// the watchdog, the reopening of a pre-roll) belongs to the run it was started in, and
// counts only while that run is on: it is the handle's latest play() and no Stopped has
// been posted for it. Anything else is stale and is dropped here, in runningEntry, and
// nowhere else. Each run has a listener of its own, stamped with the run and set before the
// play() that starts it; a player reports to the listener of the latest call made to it,
// and a player on a thread of its own hands each report to the listener of the call it was
// heard in, so a report's run is the one it was heard in. Holders trust this: a
// notification is about the run it names, and the one question left to a holder is which
// player it holds (a notification of another one is of a player it has let go).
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
    if (m_prepared.player && !m_prepared.path.isEmpty()) {
        Prepared current;
        current.path = path;
        stampFile(current);
        if (m_prepared.path == path && current.modified == m_prepared.modified && current.size == m_prepared.size) {
            std::unique_ptr<SoundPlayer> player = std::move(m_prepared.player);
            m_prepared = {};
            return adopt(std::move(player), path, true);
        }
        dropPrepared(); // another sound, or the file has changed since
    }
    std::unique_ptr<SoundPlayer> player;
    if (m_prepared.player && m_prepared.bell == isBell(path)) {
        player = std::move(m_prepared.player); // made ahead, nothing opened in it yet
        m_prepared = {};
    } else {
        player = makePlayer(path);
    }
    player->open(path);
    return adopt(std::move(player), path, false);
}

std::unique_ptr<SoundPlayer> PlayerHost::makePlayer(const QString& path, bool* bell)
{
    const bool forBell = isBell(path);
    if (bell)
        *bell = forBell;
    return madeBy(forBell ? *m_bellFactory : m_factory);
}

std::unique_ptr<SoundPlayer> PlayerHost::madeBy(SoundPlayerFactory& factory) const
{
    std::unique_ptr<SoundPlayer> player = factory.createPlayer();
    player->setAlarmStream(m_alarmStreams);
    return player;
}

PlayerHandle PlayerHost::adopt(std::unique_ptr<SoundPlayer> player, const QString& path, bool prerolled)
{
    // Nobody listens to it before its first play(): what it says before then is of no run.
    const PlayerHandle handle = m_nextHandle++;
    m_players.emplace(handle, Entry{.player = std::move(player), .path = path, .prerolled = prerolled});
    return handle;
}

void PlayerHost::listen(PlayerHandle handle, Entry& entry)
{
    // Players report on this thread, each report stamped with the run it was heard in. The
    // callback is cleared before a player is let go and when the host goes, so no report
    // reaches a host that has forgotten the player.
    entry.player->setModeCallback(
        [this, handle, run = entry.run](PlayerMode mode) { onPlayerMode(handle, run, mode); });
}

void PlayerHost::startRun(PlayerHandle handle, Entry& entry)
{
    ++entry.run;
    entry.playing = true;
    entry.answered = false;
    entry.stalled = false;
    listen(handle, entry);
    QTimer::singleShot(kWatchdogMs, this, [this, handle, run = entry.run] { onWatchdog(handle, run); });
}

PlayerHost::Entry* PlayerHost::runningEntry(PlayerHandle handle, int run)
{
    const auto it = m_players.find(handle);
    if (it == m_players.end() || it->second.run != run || !it->second.playing)
        return nullptr; // destroyed, played again, or its Stopped already posted
    return &it->second;
}

void PlayerHost::play(PlayerHandle handle)
{
    const auto it = m_players.find(handle);
    if (it == m_players.end())
        return;
    // A second play() restarts the sound; the run it cuts short ends like a stop.
    endPlaying(handle);
    startRun(handle, it->second);
    it->second.player->play();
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

void PlayerHost::release(PlayerHandle handle)
{
    stop(handle);
    close(handle);
    destroy(handle);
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
    // Loading the back end and making the player take most of a second on a cold start;
    // the file is opened later, by preroll(), a few seconds before the sound is due.
    if (m_prepared.player)
        return;
    if (isBell(path))
        return; // a bell's own player needs no loading
    m_prepared.player = madeBy(m_factory);
}

void PlayerHost::preroll(const QString& path)
{
    Prepared wanted;
    wanted.path = path;
    stampFile(wanted);
    if (m_prepared.player && !m_prepared.path.isEmpty()) {
        if (m_prepared.path == path && m_prepared.modified == wanted.modified && m_prepared.size == wanted.size)
            return; // ready as it is
        dropPrepared();
    }
    bool bell = isBell(path);
    if (!m_prepared.player || m_prepared.bell != bell)
        m_prepared.player = makePlayer(path, &bell);
    wanted.player = std::move(m_prepared.player);
    wanted.bell = bell;
    m_prepared = std::move(wanted);
    // Nobody listens yet: a failure while pre-rolling is heard at play(), and answered
    // there by opening the file afresh (see onPlayerMode).
    m_prepared.player->open(path);
}

void PlayerHost::dropPrepared()
{
    std::unique_ptr<SoundPlayer> player = std::move(m_prepared.player);
    m_prepared = {};
    if (player)
        player->stop();
}

void PlayerHost::stampFile(Prepared& prepared)
{
    if (prepared.path.startsWith(QLatin1String(":/")))
        return; // compiled in: never changes
    const QFileInfo file(prepared.path);
    prepared.modified = file.lastModified();
    prepared.size = file.exists() ? file.size() : -1;
}

bool PlayerHost::reopenPrerolled(PlayerHandle handle)
{
    // The pre-roll went wrong (the sound server went away meanwhile, the machine slept, a
    // pipeline hung): the file is opened afresh, as it would have been without a pre-roll,
    // and only a failure of that counts. Not from inside the player's own report: it may be
    // on the stack.
    Entry& entry = m_players.at(handle);
    if (!entry.prerolled)
        return false;
    entry.prerolled = false;
    QTimer::singleShot(0, this, [this, handle, run = entry.run] { reopen(handle, run); });
    return true;
}

void PlayerHost::reopen(PlayerHandle handle, int run)
{
    Entry* entry = runningEntry(handle, run);
    if (!entry)
        return;
    std::unique_ptr<SoundPlayer> stale = std::move(entry->player);
    stale->setModeCallback({});
    stale->stop();
    stale.reset();
    // The same sound goes on under a run of its own: nothing the first player said counts.
    entry->player = makePlayer(entry->path);
    startRun(handle, *entry);
    entry->player->open(entry->path);
    entry->player->play();
}

void PlayerHost::onPlayerMode(PlayerHandle handle, int run, PlayerMode mode)
{
    Entry* entry = runningEntry(handle, run);
    if (!entry)
        return;
    entry->answered = true;
    if (mode == PlayerMode::Playing) {
        entry->prerolled = false; // it sounds: whatever happens next is the sound's own
        post(handle, mode);
        return;
    }
    if (entry->player->failed() && reopenPrerolled(handle))
        return;
    entry->playing = false;
    if (!entry->player->failed()) {
        m_failuresInRow = 0;
        post(handle, mode);
        return;
    }
    reportFailure(handle);
}

void PlayerHost::onWatchdog(PlayerHandle handle, int run)
{
    Entry* entry = runningEntry(handle, run);
    if (!entry || entry->answered)
        return;
    if (reopenPrerolled(handle))
        return;
    entry->playing = false;
    entry->stalled = true;
    entry->player->stop();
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
