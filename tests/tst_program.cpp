// SPDX-License-Identifier: MIT
// The real program on a private sound server, started at a faked wall-clock time just
// before an alarm: it rings through the default sink at the set volume, and when it is
// ended by SIGTERM while ringing it puts the volume back and saves its settings; a system
// bus that takes connections and never answers holds up neither the alarm nor the end.
#include "support/ProgramRun.h"
#include "support/PulseFixture.h"
#include "support/SilentSocket.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class ProgramTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ringsAtTheAlarmAndRestoresVolumeWhenEnded();
    void silentSystemBusHoldsUpNeitherTheAlarmNorTheEnd();
};

void ProgramTest::ringsAtTheAlarmAndRestoresVolumeWhenEnded()
{
    PulseFixture pulse;
    QVERIFY2(pulse.start(), qPrintable(pulse.error()));
    QVERIFY(pulse.setSinkVolumePercent(40));

    QTemporaryDir dir;
    {
        QFile ini(dir.filePath(QStringLiteral("Korvalen.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[MUSIC]\nMAX_VOLUME=90\nVOLUME_INC=0\n");
    }
    // Monday 07:29:50, ten seconds before the default alarm: a start that a loaded machine
    // slows down must still see the alarm minute come.
    ProgramRun korvalen;
    QVERIFY(korvalen.start(QStringLiteral(KORVALEN_BINARY_DIR "/korvalen"), dir.path(),
                           FakedTimeEnvironment(QStringLiteral("2026-12-14 07:29:50"))));

    double rms = pulse.waitForSound(30000, PulseFixture::audibleRms);
    QVERIFY2(rms > PulseFixture::audibleRms, qPrintable(QString::number(rms)));
    // The first ringing tick reads the volume and sets the alarm's own.
    QTRY_COMPARE_WITH_TIMEOUT(pulse.sinkVolumePercent(), 90, 5000);

    const QString ended = korvalen.endByTerm(20000);
    QVERIFY2(ended.isEmpty(), qPrintable(ended));
    QCOMPARE(pulse.sinkVolumePercent(), 40);
    QVERIFY(pulse.recordMonitorRms(300) < PulseFixture::silentRms);
    QFile ini(dir.filePath(QStringLiteral("Korvalen.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    QVERIFY(text.contains("MAX_VOLUME=90\n"));
    QVERIFY(text.contains("[POS]\n"));
}

void ProgramTest::silentSystemBusHoldsUpNeitherTheAlarmNorTheEnd()
{
    PulseFixture pulse;
    QVERIFY2(pulse.start(), qPrintable(pulse.error()));
    SilentSocket silentBus;
    QVERIFY(!silentBus.path().isEmpty());

    QTemporaryDir dir;
    // Monday 07:29:50, ten seconds before the default alarm. The program connects to the
    // system bus right after its window is first painted, to watch for resumes.
    QProcessEnvironment env = FakedTimeEnvironment(QStringLiteral("2026-12-14 07:29:50"));
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QString::fromUtf8(silentBus.busAddress()));
    ProgramRun korvalen;
    QVERIFY(korvalen.start(QStringLiteral(KORVALEN_BINARY_DIR "/korvalen"), dir.path(), env));

    // The clock goes on to the alarm, which rings.
    const double rms = pulse.waitForSound(30000, PulseFixture::audibleRms);
    QVERIFY2(rms > PulseFixture::audibleRms, qPrintable(QString::number(rms)));

    // Generous for a loaded machine: the point is that nothing waits for the bus.
    const QString ended = korvalen.endByTerm(5000);
    QVERIFY2(ended.isEmpty(), qPrintable(ended));
}

QTEST_GUILESS_MAIN(ProgramTest)
#include "tst_program.moc"
