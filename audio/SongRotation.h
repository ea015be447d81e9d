// SPDX-License-Identifier: MIT
// Which sound the alarm plays next: the three songs in rotation, else the bell.
#pragma once

#include <QString>
#include <QStringList>

// True when something exists at path and it is not a folder. An empty path or the
// missing-value text "NO_INFO" simply fails.
bool SongFileExists(const QString& path);

// The three song slots as the settings hold them.
struct SongSlots {
    int enabled[3] = {0, 0, 0}; // a slot is on only when its flag is exactly 1
    QString paths[3];
};

// The rotation state of one alarm. The main window builds the mask when an alarm starts,
// asks for the next sound whenever one has to start, and tells it how each sound ended.
//
// A sound that cannot be played (a song deleted since the alarm started, a file the player
// cannot decode, no audio device, a player that hangs) is left out for the rest of the
// alarm, so that a broken file costs one attempt, not one in every round; the next alarm
// tries it again. With no song left the bell file plays, and once that has failed too, the
// bell compiled into the program, which is never left out.
//
// Use: BuildSongMask when the alarm starts, then PlayNextSong; on the current player's
// Stopped while sounding, SoundEnded(host.failed(handle)) before the next PlayNextSong;
// RestartRotation on SNOOZE.
class SongRotation {
public:
    static constexpr int kSongCount = 3;

    // The bell file is looked up in the working directory at start-up, then beside the
    // executable, then in the installed data directory.
    SongRotation();
    // For tests: the places where the bell file is looked for, in order.
    explicit SongRotation(QStringList bellCandidates);

    // The bell compiled into the program: the sound of last resort.
    static QString builtInBellPath();
    // True for the compiled-in bell and for the bell file in any of its places.
    bool isBell(const QString& path) const;

    // A new alarm: the rotation starts at slot 0, the mask holds each enabled slot whose
    // file exists now, and nothing is left out. The mask is not rebuilt while the alarm lasts.
    void BuildSongMask(const SongSlots& songs);

    // The sound to start now, and the rotation moved past it; never empty.
    QString PlayNextSong();
    // The sound PlayNextSong would give now, the rotation left as it is.
    QString PeekNextSong() const;

    // How the sound last handed out ended: played to its end, or could not be played.
    void SoundEnded(bool failed);

    // After a snooze pause the rotation begins again at slot 0; what failed stays out.
    void RestartRotation();

    int nextSong() const { return m_nNextSong; }
    int songMask() const { return m_nSongMask; }
    // Songs of the mask left out for the rest of this alarm, as bits like the mask's.
    int failedMask() const { return m_nFailedMask; }

private:
    static constexpr int kBellFile = kSongCount; // m_nLastSound for the bell file
    static constexpr int kBuiltInBell = kSongCount + 1;

    // A sound and which it is: a slot, kBellFile or kBuiltInBell.
    struct Sound {
        QString path;
        int which;
    };
    Sound nextSound() const;
    QString findBellFile() const;

    QStringList m_bellCandidates;
    QString m_songPaths[kSongCount];
    int m_nNextSong = 0;   // slot to try first; 3 means past the last slot
    int m_nSongMask = 0;   // bit 1 << slot set for each playable slot
    int m_nFailedMask = 0; // songs that could not be played during this alarm
    bool m_bBellFileFailed = false;
    int m_nLastSound = -1; // slot, kBellFile or kBuiltInBell: what PlayNextSong gave last
};
