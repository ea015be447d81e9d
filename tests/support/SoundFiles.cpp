// SPDX-License-Identifier: MIT
// Sound files written for tests, and where sound begins and ends in a recording.
#include "support/SoundFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include "support/PulseFixture.h"

#include <algorithm>

QString MakeTone(const QString& dir, const QString& name, double seconds)
{
    const QString path = QDir(dir).filePath(name);
    // An existing file is returned whatever its length, so tones of different lengths in one
    // folder need different names.
    if (QFile::exists(path))
        return path;
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
               QStringLiteral("2"), path, QStringLiteral("synth"), QString::number(seconds), QStringLiteral("sine"),
               QStringLiteral("660"), QStringLiteral("vol"), QStringLiteral("0.5")});
    // waitForFinished() is also false when sox could not be started, so a machine without it gets
    // the empty text too.
    if (!sox.waitForFinished(30000) || sox.exitStatus() != QProcess::NormalExit || sox.exitCode() != 0)
        return QString();
    return path;
}

QString MidiTestFile()
{
    // The macro must expand to a string literal, because it is joined to the rest at compile time.
    return QStringLiteral(KORVALEN_SOURCE_DIR "/tests/data/chime.mid");
}

qint64 FirstSoundMs(const QVector<qint16>& samples, int sampleRate, double silence)
{
    // Ten milliseconds of samples, 480 at 48000 Hz; at least 1, so that the loop moves on at very
    // low rates.
    const qsizetype window = std::max(1, sampleRate / 100);
    for (qsizetype at = 0; at + window <= samples.size(); at += window) {
        if (PulseFixture::rms(samples.mid(at, window)) > silence)
            return at * 1000 / sampleRate;
    }
    return -1;
}

qint64 LastSoundMs(const QVector<qint16>& samples, int sampleRate, double silence)
{
    const qsizetype window = std::max(1, sampleRate / 100);
    // The windows are laid back from the end, so a remainder shorter than a window is left out at
    // the start: 1000 samples at 48000 Hz give windows at 520 and 40. A recording shorter than one
    // window starts below zero and yields -1.
    for (qsizetype at = samples.size() - window; at >= 0; at -= window) {
        if (PulseFixture::rms(samples.mid(at, window)) > silence)
            return (at + window) * 1000 / sampleRate;
    }
    return -1;
}

namespace {

// Whether each 10 ms window from fromMs on is louder than silence.
QVector<bool> loudWindows(const QVector<qint16>& samples, int sampleRate, qint64 fromMs, double silence)
{
    const qsizetype window = std::max(1, sampleRate / 100);
    QVector<bool> loud;
    // A negative fromMs counts as 0, and one beyond the end gives an empty list. At 48000 Hz, 250
    // ms starts at sample 12000.
    for (qsizetype at = std::max<qint64>(0, fromMs) * sampleRate / 1000; at + window <= samples.size(); at += window)
        loud << (PulseFixture::rms(samples.mid(at, window)) > silence);
    return loud;
}

} // namespace

double SoundingShare(const QVector<qint16>& samples, int sampleRate, qint64 fromMs, int windowMs, double silence)
{
    const QVector<bool> loud = loudWindows(samples, sampleRate, fromMs, silence);
    // Counted in 10 ms entries and rounded down: 250 ms is 25 entries, and anything under 10 ms
    // becomes 1.
    const qsizetype per = std::max(1, windowMs / 10);
    int windows = 0;
    int sounding = 0;
    // One loud entry makes the whole window sounding. Entries left over at the end are not
    // counted: 105 entries at 25 each make 4 windows.
    for (qsizetype at = 0; at + per <= loud.size(); at += per, ++windows)
        sounding += std::any_of(loud.begin() + at, loud.begin() + at + per, [](bool b) { return b; }) ? 1 : 0;
    // A recording with no whole window after fromMs gives 0 instead of dividing by zero.
    return windows ? double(sounding) / windows : 0;
}

qint64 LongestSilenceMs(const QVector<qint16>& samples, int sampleRate, qint64 fromMs, double silence)
{
    qint64 longest = 0;
    qint64 run = 0;
    for (bool loud : loudWindows(samples, sampleRate, fromMs, silence)) {
        run = loud ? 0 : run + 10;
        // Updated at each step, so a silence that lasts to the end of the recording counts as
        // well.
        longest = std::max(longest, run);
    }
    return longest;
}
