// The alarm's song rotation and its fall-backs to the bell.
#include "audio/SongRotation.h"

#include "res/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <bit>

namespace {

constexpr char kBellFileName[] = "bell2.wav";

QStringList defaultBellCandidates()
{
    QStringList candidates{QDir::current().absoluteFilePath(QLatin1String(kBellFileName))};
    // Without an application object there is no executable directory to ask for.
    if (QCoreApplication::instance())
        candidates << QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QLatin1String(kBellFileName));
    candidates << QDir(QStringLiteral(KORVALEN_DATA_DIR)).absoluteFilePath(QLatin1String(kBellFileName));
    return candidates;
}

} // namespace

bool SongFileExists(const QString& path)
{
    if (path.isEmpty())
        return false; // QFileInfo would take an empty path for the current directory
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

SongRotation::SongRotation()
    : SongRotation(defaultBellCandidates())
{
}

SongRotation::SongRotation(QStringList bellCandidates)
    : m_bellCandidates(std::move(bellCandidates))
{
}

QString SongRotation::BuiltInBellPath()
{
    RegisterBuiltInResources();
    return QStringLiteral(":/bell.wav");
}

void SongRotation::BuildSongMask(const SongSlots& songs)
{
    m_nNextSong = 0;
    m_nSongMask = 0;
    m_nFailures = 0;
    for (int i = 0; i < kSongCount; ++i) {
        m_songPaths[i] = songs.paths[i];
        if (songs.enabled[i] == 1 && SongFileExists(songs.paths[i]))
            m_nSongMask |= 1 << i;
    }
}

QString SongRotation::PlayNextSong()
{
    const int songs = std::popcount(static_cast<unsigned>(m_nSongMask));
    if (m_nFailures >= songs) {
        // No song, or every song failed in a row: the bell file, and if that failed as
        // well (or there is none), the compiled-in bell. The slot to try next is kept.
        if (m_nFailures == songs) {
            const QString bell = FindBellFile();
            if (!bell.isEmpty())
                return bell;
        }
        return BuiltInBellPath();
    }

    int slot = -1;
    for (int i = m_nNextSong; i < kSongCount && slot < 0; ++i) {
        if (m_nSongMask & (1 << i))
            slot = i;
    }
    for (int i = 0; i < kSongCount && slot < 0; ++i) {
        if (m_nSongMask & (1 << i))
            slot = i;
    }
    if (slot < 0)
        return QString();
    m_nNextSong = slot + 1;
    return m_songPaths[slot];
}

void SongRotation::SoundEnded(bool failed)
{
    // Past songs + bell file + compiled-in bell the count has told all it can.
    if (!failed)
        m_nFailures = 0;
    else if (m_nFailures <= kSongCount + 1)
        ++m_nFailures;
}

void SongRotation::RestartRotation()
{
    m_nNextSong = 0;
    m_nFailures = 0;
}

QString SongRotation::FindBellFile() const
{
    for (const QString& candidate : m_bellCandidates) {
        if (SongFileExists(candidate))
            return candidate;
    }
    return QString();
}
