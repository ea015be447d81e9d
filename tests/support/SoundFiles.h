// Sound files made for tests, and where sound begins and ends in a recording.
#pragma once

#include <QString>
#include <QVector>

// Writes a tone of the given length with sox (the kind follows the name's ending: .wav,
// .mp3, ...) into dir and returns its path, or an empty text when sox failed.
QString MakeTone(const QString& dir, const QString& name, double seconds);
// The bundled General MIDI test tune.
QString MidiTestFile();

// Milliseconds from the start of a recording to its first / last sample louder than the
// threshold, or -1 when there is none.
qint64 FirstSoundMs(const QVector<qint16>& samples, int sampleRate, int threshold = 300);
qint64 LastSoundMs(const QVector<qint16>& samples, int sampleRate, int threshold = 300);
