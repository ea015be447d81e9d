// SPDX-License-Identifier: MIT
// The media module's player against a private sound server: what reaches the sink, and that
// it ends and stops. How soon is measured by bench/alarm_latency.
#include "audio/PlayerHost.h"
#include "audio/SongRotation.h"
#include "audio/backends/MediaSoundPlayer.h"
#include "support/FakeSoundPlayer.h"
#include "support/PulseFixture.h"
#include "support/SoundFiles.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

class MediaPlayerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void shouldPlayThroughPreparedPlayer();
    void shouldPlayEachKindToItsEnd_data();
    void shouldPlayEachKindToItsEnd();
    void shouldReportUnplayableFileAsFailedStop_data();
    void shouldReportUnplayableFileAsFailedStop();
    void shouldFallSilentAfterStop();
    void shouldStaySilentWhilePrerolled_data();
    void shouldStaySilentWhilePrerolled();

private:
    QString makeTone(const QString& name, double seconds);

    PulseFixture m_pulse;
    QTemporaryDir m_dir;
};

void MediaPlayerTest::initTestCase()
{
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error()));
    QVERIFY(m_dir.isValid());
}

QString MediaPlayerTest::makeTone(const QString& name, double seconds)
{
    return MakeTone(m_dir.path(), name, seconds);
}

void MediaPlayerTest::shouldPlayEachKindToItsEnd_data()
{
    // clang-format off
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("lengthMs");
    QTest::addColumn<double>("minRms");

    QTest::newRow("wav") << makeTone(QStringLiteral("tone.wav"), 1.0) << 1000 << 0.1;
    QTest::newRow("mp3") << makeTone(QStringLiteral("tone.mp3"), 1.0) << 1000 << 0.1;
    // A MIDI tune is quieter than a half-scale sine, but must not be the synthesiser's
    // default level (about 0.015 for this tune), far below any song.
    QTest::newRow("midi") << MidiTestFile() << 1250 << 0.04;
    QTest::newRow("compiled-in bell") << SongRotation::builtInBellPath() << 960 << 0.01;
    // clang-format on
}

void MediaPlayerTest::shouldPlayEachKindToItsEnd()
{
    QFETCH(QString, path);
    QFETCH(int, lengthMs);
    QFETCH(double, minRms);

    MediaSoundPlayer player;
    PlayerModeLog log(player);
    QVERIFY(m_pulse.startRecording());
    player.open(path);
    QElapsedTimer timer;
    timer.start();
    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(log.stopped() > 0, lengthMs + 10000);
    const qint64 endedAfter = timer.elapsed();
    QTest::qWait(100);
    const QVector<qint16> samples = m_pulse.stopRecording();

    QVERIFY(!player.failed());
    QCOMPARE(log.stopped(), 1);
    // Reported at the end, not early.
    QVERIFY2(endedAfter >= lengthMs * 8 / 10, qPrintable(QString::number(endedAfter)));
    const qint64 first = FirstSoundMs(samples, PulseFixture::recordingSampleRate);
    const qint64 last = LastSoundMs(samples, PulseFixture::recordingSampleRate);
    QVERIFY2(first >= 0, "nothing reached the sink");
    const QVector<qint16> sound = samples.mid(first * PulseFixture::recordingSampleRate / 1000,
                                              (last - first) * PulseFixture::recordingSampleRate / 1000);
    const double rms = PulseFixture::rms(sound);
    QVERIFY2(rms > minRms, qPrintable(QString::number(rms)));
    // Most of the sound was heard, not a blip.
    QVERIFY2(last - first >= lengthMs * 6 / 10, qPrintable(QString::number(last - first)));
}

void MediaPlayerTest::shouldReportUnplayableFileAsFailedStop_data()
{
    // clang-format off
    QTest::addColumn<QString>("path");
    const QString junk = m_dir.filePath(QStringLiteral("junk.mp3"));
    QFile file(junk);
    if (file.open(QIODevice::WriteOnly)) {
        QByteArray bytes(20000, '\0');
        QRandomGenerator noise(20261216); // the same bytes every run
        for (char& byte : bytes)
            byte = static_cast<char>(noise.bounded(256));
        file.write(bytes);
    }
    QTest::newRow("random bytes named .mp3") << junk;
    QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("gone.wav"));
    // clang-format on
}

void MediaPlayerTest::shouldReportUnplayableFileAsFailedStop()
{
    QFETCH(QString, path);
    MediaSoundPlayer player;
    PlayerModeLog log(player);
    player.open(path);
    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(log.stopped() == 1, 10000);
    QVERIFY(player.failed());
    QTest::qWait(100);
    QCOMPARE(log.stopped(), 1);
}

void MediaPlayerTest::shouldFallSilentAfterStop()
{
    MediaSoundPlayer player;
    player.open(makeTone(QStringLiteral("long.wav"), 10.0));
    PlayerModeLog log(player);
    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(m_pulse.recordMonitorRms(50) > 0.1, 5000);

    qint64 recordingStart = 0;
    QVERIFY(m_pulse.startRecording());
    QTest::qWait(200);
    const qint64 stoppedAt = QDateTime::currentMSecsSinceEpoch();
    player.stop();
    QTest::qWait(1500);
    const QVector<qint16> samples = m_pulse.stopRecording(nullptr, &recordingStart);
    const qint64 silentAfter = recordingStart + LastSoundMs(samples, PulseFixture::recordingSampleRate) - stoppedAt;
    QVERIFY2(LastSoundMs(samples, PulseFixture::recordingSampleRate) > 0, "the tone was not playing before stop()");
    // Silent well within the recording that followed; the figure itself is the benchmark's.
    QVERIFY2(silentAfter <= 1000, qPrintable(QString::number(silentAfter)));
    // A requested stop is no end of the sound.
    QCOMPARE(log.stopped(), 0);
    player.close();
}

void MediaPlayerTest::shouldPlayThroughPreparedPlayer()
{
    // The player made ahead is the one that plays the first sound, and it sounds.
    MediaSoundPlayerFactory factory;
    PlayerHost host(factory);
    const QString path = makeTone(QStringLiteral("short.wav"), 1.0);
    host.prepare(path);
    QVERIFY(m_pulse.startRecording());
    const PlayerHandle handle = host.create(path);
    host.play(handle);
    QTest::qWait(1200);
    const QVector<qint16> samples = m_pulse.stopRecording();
    QVERIFY(!host.failed(handle));
    QVERIFY2(FirstSoundMs(samples, PulseFixture::recordingSampleRate) >= 0, "nothing reached the sink");
    host.destroy(handle);
}

void MediaPlayerTest::shouldStaySilentWhilePrerolled_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("wav") << makeTone(QStringLiteral("tone.wav"), 1.0);
    QTest::newRow("mp3") << makeTone(QStringLiteral("tone.mp3"), 1.0);
    QTest::newRow("midi") << MidiTestFile();
}

void MediaPlayerTest::shouldStaySilentWhilePrerolled()
{
    // Opened seconds ahead of its alarm, a sound is ready but never heard before play().
    QFETCH(QString, path);
    MediaSoundPlayer player;
    PlayerModeLog log(player);
    QVERIFY(m_pulse.startRecording());
    player.open(path);
    QTest::qWait(2000);
    qint64 recordingStart = 0;
    const qint64 playedAt = QDateTime::currentMSecsSinceEpoch();
    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(log.modes.contains(PlayerMode::Playing), 5000);
    QTest::qWait(1000);
    const QVector<qint16> samples = m_pulse.stopRecording(nullptr, &recordingStart);
    const qint64 first = FirstSoundMs(samples, PulseFixture::recordingSampleRate);
    QVERIFY2(first >= 0, "nothing reached the sink after play()");
    // Silent until play(), within the recording's own uncertainty of a few tens of ms.
    QVERIFY2(recordingStart + first >= playedAt - 50, qPrintable(QString::number(playedAt - recordingStart - first)));
    QVERIFY(!player.failed());
}

QTEST_GUILESS_MAIN(MediaPlayerTest)
#include "tst_mediaplayer.moc"
