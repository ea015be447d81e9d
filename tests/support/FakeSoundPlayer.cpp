// A scripted SoundPlayer for tests.
#include "support/FakeSoundPlayer.h"

void FakeSoundPlayer::open(const QString& openedPath)
{
    path = openedPath;
    ++opens;
    m_failed = false;
}

void FakeSoundPlayer::play()
{
    ++plays;
    if (m_failingPaths.contains(path)) {
        m_failed = true;
        playing = false;
        Q_EMIT modeChanged(PlayerMode::Stopped);
        return;
    }
    playing = true;
    Q_EMIT modeChanged(PlayerMode::Playing);
}

void FakeSoundPlayer::stop()
{
    ++stops;
    playing = false;
}

void FakeSoundPlayer::close()
{
    ++closes;
    playing = false;
}

void FakeSoundPlayer::finish()
{
    playing = false;
    Q_EMIT modeChanged(PlayerMode::Stopped);
}

std::unique_ptr<SoundPlayer> FakeSoundPlayerFactory::createPlayer()
{
    auto player = std::make_unique<FakeSoundPlayer>(failingPaths);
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
            found = player;
        }
    }
    return found;
}
