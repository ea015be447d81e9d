// SPDX-License-Identifier: MIT
// A scripted SoundPlayer for tests.
#include "support/FakeSoundPlayer.h"

// Plays no sound: a player counts the calls made on it, keeps its playing and failed state, and
// reports modes as its script says. It reads that script from the factory by reference, so the
// factory must outlive its players. The caller owns each created player; the factory keeps guarded
// pointers and skips those that have turned null.
void FakeSoundPlayer::open(const QString& openedPath)
{
    path = openedPath;
    ++opens;
    m_failed = false;
}

void FakeSoundPlayer::play()
{
    ++plays;
    // Runs before the failure check, so the hook can still set failPlay for this very call.
    if (m_factory.onPlay)
        m_factory.onPlay(*this);
    if (failPlay || m_factory.failingPaths.contains(path)) {
        m_failed = true;
        playing = false;
        reportMode(PlayerMode::Stopped);
        return;
    }
    playing = true;
    if (!silentPlay && !m_factory.silentPaths.contains(path))
        reportMode(PlayerMode::Playing);
}

void FakeSoundPlayer::stop()
{
    ++stops;
    // Remembered because playing is cleared before the report; stopping an idle player reports
    // nothing.
    const bool was = playing;
    playing = false;
    if (was && m_factory.stopNotifiesAtOnce)
        reportMode(PlayerMode::Stopped);
}

void FakeSoundPlayer::close()
{
    ++closes;
    playing = false;
}

void FakeSoundPlayer::finish()
{
    playing = false;
    reportMode(PlayerMode::Stopped);
}

std::unique_ptr<SoundPlayer> FakeSoundPlayerFactory::createPlayer()
{
    auto player = std::make_unique<FakeSoundPlayer>(*this);
    created.append(player.get());
    return player;
}

FakeSoundPlayer* FakeSoundPlayerFactory::playingPlayer() const
{
    FakeSoundPlayer* found = nullptr;
    for (const auto& player : created) {
        if (player && player->playing) {
            if (found)
                return nullptr;
            // A second playing player makes the answer null, so null means none or several.
            found = player;
        }
    }
    return found;
}

QStringList FakeSoundPlayerFactory::playingPaths() const
{
    QStringList paths;
    for (const auto& player : created)
        if (player && player->playing)
            paths << player->path;
    return paths;
}

int FakeSoundPlayerFactory::liveCount() const
{
    int n = 0;
    for (const auto& player : created)
        n += player ? 1 : 0;
    return n;
}
