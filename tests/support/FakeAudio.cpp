/*
 * Imitates a mixer and sound players in memory, leaving a trail that tests can read. A player
 * enters its factory's live list when constructed and leaves it when destroyed, so the factory's
 * queries can follow those raw pointers without a null test. Players also write to the factory's
 * log and read its switches for failing paths and immediate stop reports, which means the factory
 * must outlive them. Mode reports are signals emitted inside the call, after the player's own
 * flags have changed.
 */
#include "support/FakeAudio.h"

#include <algorithm>

bool FakeVolumeBackend::openDevice()
{
    // A refused open isn't counted, so opens can be compared with closes.
    if (!available)
        return false;
    ++opens;
    return true;
}

bool FakeVolumeBackend::findVolumeControl(std::uint32_t& controlId, std::uint32_t& minimum, std::uint32_t& maximum)
{
    // The outputs are filled in even when the result is false. The id is arbitrary to this fake,
    // as setValue() and getValue() ignore it.
    controlId = 7;
    minimum = 0;
    maximum = 65535;
    return available;
}

bool FakeVolumeBackend::setValue(std::uint32_t, std::uint32_t v)
{
    value = v;
    writes.push_back(v);
    return true;
}

bool FakeVolumeBackend::getValue(std::uint32_t, std::uint32_t& v)
{
    v = value;
    return true;
}

std::unique_ptr<SoundPlayer> FakePlayerFactory::createPlayer()
{
    return std::make_unique<FakeSoundPlayer>(*this);
}

QStringList FakePlayerFactory::playing() const
{
    QStringList paths;
    for (const FakeSoundPlayer* p : live)
        if (p->isPlaying())
            paths << p->path();
    return paths;
}

FakeSoundPlayer* FakePlayerFactory::playerFor(const QString& path) const
{
    // If two players play the same path, the one created first is returned.
    for (FakeSoundPlayer* p : live)
        if (p->isPlaying() && p->path() == path)
            return p;
    return nullptr;
}

FakeSoundPlayer::FakeSoundPlayer(FakePlayerFactory& factory)
    : m_factory(factory)
{
    m_factory.live.push_back(this);
}

FakeSoundPlayer::~FakeSoundPlayer()
{
    m_factory.log << QStringLiteral("gone ") + m_path;
    auto& live = m_factory.live;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void FakeSoundPlayer::open(const QString& path)
{
    m_path = path;
    m_factory.log << QStringLiteral("open ") + path;
}

void FakeSoundPlayer::play()
{
    m_factory.log << QStringLiteral("play ") + m_path;
    // Nothing clears m_failed again, so a player that failed once keeps saying so, even after
    // another open().
    if (m_factory.unplayable.contains(m_path)) {
        m_failed = true;
        Q_EMIT modeChanged(PlayerMode::Stopped);
        return;
    }
    m_playing = true;
    Q_EMIT modeChanged(PlayerMode::Playing);
}

void FakeSoundPlayer::stop()
{
    m_factory.log << QStringLiteral("stop ") + m_path;
    // Remembered before the flag is cleared, so stopping an idle player reports nothing. Without
    // stopNotifiesAtOnce, a test can send the Stopped report later through finish().
    const bool was = m_playing;
    m_playing = false;
    if (was && m_factory.stopNotifiesAtOnce)
        Q_EMIT modeChanged(PlayerMode::Stopped);
}

void FakeSoundPlayer::close()
{
    m_factory.log << QStringLiteral("close ") + m_path;
    m_playing = false;
}

void FakeSoundPlayer::finish()
{
    m_playing = false;
    Q_EMIT modeChanged(PlayerMode::Stopped);
}
