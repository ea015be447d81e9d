#include "support/SoundFiles.h"

#include <QDir>
#include <QProcess>

#include <cstdlib>

QString MakeTone(const QString& dir, const QString& name, double seconds)
{
    const QString path = QDir(dir).filePath(name);
    QProcess sox;
    sox.start(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                      QStringLiteral("-c"), QStringLiteral("2"), path, QStringLiteral("synth"),
                                      QString::number(seconds), QStringLiteral("sine"), QStringLiteral("660"),
                                      QStringLiteral("vol"), QStringLiteral("0.5")});
    if (!sox.waitForFinished(30000) || sox.exitStatus() != QProcess::NormalExit || sox.exitCode() != 0)
        return QString();
    return path;
}

QString MidiTestFile()
{
    return QStringLiteral(KORVALEN_SOURCE_DIR "/tests/data/chime.mid");
}

qint64 FirstSoundMs(const QVector<qint16>& samples, int sampleRate, int threshold)
{
    for (qsizetype i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) > threshold)
            return i * 1000 / sampleRate;
    return -1;
}

qint64 LastSoundMs(const QVector<qint16>& samples, int sampleRate, int threshold)
{
    for (qsizetype i = samples.size() - 1; i >= 0; --i)
        if (std::abs(samples[i]) > threshold)
            return i * 1000 / sampleRate;
    return -1;
}
