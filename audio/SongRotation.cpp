// SPDX-License-Identifier: MIT
// The alarm's song rotation and its fall-backs to the bell.
#include "audio/SongRotation.h"

#include "base/DeliveredFile.h"
#include "res/Resources.h"

#include <QFileInfo>

namespace {

constexpr char kBellFileName[] = "bell2.wav";

} // namespace

bool SongFileExists(const QString& path)
{
    if (path.isEmpty())
        return false; // QFileInfo would take an empty path for the current directory
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

SongRotation::SongRotation()
    : SongRotation(deliveredFileCandidates(QLatin1String(kBellFileName)))
{
}

SongRotation::SongRotation(QStringList bellCandidates)
    : m_bellCandidates(std::move(bellCandidates))
{
}

QString SongRotation::builtInBellPath()
{
    RegisterBuiltInResources();
    return QStringLiteral(":/bell.wav");
}

bool SongRotation::isBell(const QString& path) const
{
    return path == builtInBellPath() || m_bellCandidates.contains(path);
}

void SongRotation::BuildSongMask(const SongSlots& songs)
{
    m_nNextSong = 0;
    m_nSongMask = 0;
    m_nFailedMask = 0;
    m_bBellFileFailed = false;
    m_nLastSound = -1;
    for (int i = 0; i < kSongCount; ++i) {
        m_songPaths[i] = songs.paths[i];
        if (songs.enabled[i] == 1 && SongFileExists(songs.paths[i]))
            m_nSongMask |= 1 << i;
    }
}

QString SongRotation::PlayNextSong()
{
    const Sound next = nextSound();
    if (next.which < kSongCount)
        m_nNextSong = next.which + 1; // a bell keeps the slot to try next
    m_nLastSound = next.which;
    return next.path;
}

QString SongRotation::PeekNextSong() const
{
    return nextSound().path;
}

SongRotation::Sound SongRotation::nextSound() const
{
    const int playable = m_nSongMask & ~m_nFailedMask;
    if (playable == 0) {
        // No song, or every song failed: the bell file, and once that failed as well (or
        // when there is none), the compiled-in bell.
        if (!m_bBellFileFailed) {
            QString bell = findBellFile();
            if (!bell.isEmpty())
                return {std::move(bell), kBellFile};
        }
        return {builtInBellPath(), kBuiltInBell};
    }

    int slot = -1;
    for (int i = m_nNextSong; i < kSongCount && slot < 0; ++i) {
        if (playable & (1 << i))
            slot = i;
    }
    for (int i = 0; i < kSongCount && slot < 0; ++i) {
        if (playable & (1 << i))
            slot = i;
    }
    return {m_songPaths[slot], slot};
}

void SongRotation::SoundEnded(bool failed)
{
    if (!failed)
        return;
    if (m_nLastSound >= 0 && m_nLastSound < kSongCount)
        m_nFailedMask |= 1 << m_nLastSound;
    else if (m_nLastSound == kBellFile)
        m_bBellFileFailed = true;
}

void SongRotation::RestartRotation()
{
    m_nNextSong = 0;
}

QString SongRotation::findBellFile() const
{
    for (const QString& candidate : m_bellCandidates) {
        if (SongFileExists(candidate))
            return candidate;
    }
    return QString();
}
