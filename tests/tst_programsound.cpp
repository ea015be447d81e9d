// SPDX-License-Identifier: MIT
// The real program at an alarm, where the sound cannot come from the media module's song
// player: without the module beside it, or with a song that cannot be decoded. It rings
// all the same, also on an output muted beforehand, and a signal still ends it at once and
// puts the output's volume and mute back.
#include "support/ProgramRun.h"
#include "support/PulseFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class ProgramSoundTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void ringsAndEndsOnSignal_data();
    void ringsAndEndsOnSignal();

private:
    PulseFixture m_pulse;
};

void ProgramSoundTest::initTestCase()
{
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error()));
}

void ProgramSoundTest::ringsAndEndsOnSignal_data()
{
    // clang-format off
    QTest::addColumn<bool>("withoutModule"); // the executable and its bell alone in a folder
    QTest::addColumn<QByteArray>("song"); // the content of the one enabled song
    QTest::addColumn<bool>("muted"); // the output, when the program starts
    QTest::newRow("without the media module") << true << QByteArray() << false;
    QTest::newRow("undecodable song") << false << QByteArray(20000, '\x5a') << false;
    QTest::newRow("zero-byte WAV song") << false << QByteArray("") << false;
    // The mixer is the media module's: without it the output can be neither raised nor unmuted.
    QTest::newRow("muted output, undecodable song") << false << QByteArray(20000, '\x5a') << true;
    // clang-format on
}

void ProgramSoundTest::ringsAndEndsOnSignal()
{
    QFETCH(bool, withoutModule);
    QFETCH(QByteArray, song);
    QFETCH(bool, muted);
    // The volume as the user left it; the mute key maybe pressed at bedtime.
    QVERIFY(m_pulse.setSinkVolumePercent(40));
    QVERIFY(m_pulse.setSinkMuted(muted));

    QTemporaryDir dir;
    QString program = QStringLiteral(KORVALEN_BINARY_DIR "/korvalen");
    if (withoutModule) {
        QVERIFY(QFile::copy(program, dir.filePath(QStringLiteral("korvalen"))));
        QVERIFY(
            QFile::copy(QStringLiteral(KORVALEN_BINARY_DIR "/bell2.wav"), dir.filePath(QStringLiteral("bell2.wav"))));
        program = dir.filePath(QStringLiteral("korvalen"));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    {
        QFile ini(dir.filePath(QStringLiteral("Korvalen.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[MUSIC]\nMAX_VOLUME=100\n");
        if (!withoutModule) {
            const QString songPath =
                dir.filePath(song.isEmpty() ? QStringLiteral("empty.wav") : QStringLiteral("broken.mp3"));
            QFile file(songPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(song);
            ini.write("MUSIC1_CHK=1\nMUSIC1=" + songPath.toUtf8() + "\n");
        }
    }
    // Monday 07:29:50, ten seconds before the default alarm: a start that a loaded machine
    // slows down must still see the alarm minute come.
    ProgramRun korvalen;
    QVERIFY(korvalen.start(program, dir.path(), FakedTimeEnvironment(QStringLiteral("2026-12-14 07:29:50"))));

    double rms = m_pulse.waitForSound(35000, PulseFixture::audibleRms);
    QVERIFY2(rms > PulseFixture::audibleRms, qPrintable(QString::number(rms)));
    // It goes on sounding, not a single blip before a silence.
    QTest::qWait(1000);
    rms = m_pulse.recordMonitorRms(1500);
    QVERIFY2(rms > PulseFixture::audibleRms, qPrintable(QString::number(rms)));

    // Generous for a loaded machine: the point is that no player holds the program up.
    const QString ended = korvalen.endByTerm(5000);
    QVERIFY2(ended.isEmpty(), qPrintable(ended));
    QVERIFY(m_pulse.recordMonitorRms(300) < PulseFixture::silentRms);
    // The output as it was before the alarm.
    QCOMPARE(m_pulse.sinkVolumePercent(), 40);
    QCOMPARE(m_pulse.sinkMuted(), muted ? 1 : 0);
    if (withoutModule) {
        const QByteArray log = korvalen.process().readAll();
        QVERIFY2(log.contains("libkorvalen_media.so"), log.constData());
    }
}

QTEST_GUILESS_MAIN(ProgramSoundTest)
#include "tst_programsound.moc"
