// SPDX-License-Identifier: MIT
// Sound files made for tests, and where sound begins and ends in a recording.
#pragma once

#include <QString>
#include <QVector>

// Writes a tone of the given length with sox (the kind follows the name's ending: .wav,
// .mp3, ...) into dir, unless it is there already, and returns its path, or an empty
// text when sox failed.
QString MakeTone(const QString& dir, const QString& name, double seconds);
// The bundled General MIDI test tune.
QString MidiTestFile();

// Milliseconds from the start of a recording to the first 10 ms window louder than silence
// (RMS), or to the end of the last such window; -1 when everything is silent.
qint64 FirstSoundMs(const QVector<qint16>& samples, int sampleRate, double silence = 0.001);
qint64 LastSoundMs(const QVector<qint16>& samples, int sampleRate, double silence = 0.001);

// From fromMs on: the share of windowMs-long windows in which something was heard (a bell
// with its own quiet tail still counts as sounding), and the longest silent stretch.
double SoundingShare(const QVector<qint16>& samples, int sampleRate, qint64 fromMs, int windowMs,
                     double silence = 0.001);
qint64 LongestSilenceMs(const QVector<qint16>& samples, int sampleRate, qint64 fromMs, double silence = 0.001);
