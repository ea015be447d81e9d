// SPDX-License-Identifier: MIT
// The real program ended by a signal saves like an accepted close.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// True once the process has its own handler for signo (its SigCgt mask has the bit).
bool catchesSignal(qint64 pid, int signo)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signo - 1)) & 1u;
    }
    return false;
}

} // namespace

class ShutdownTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void signalSavesSettings_data();
    void signalSavesSettings();
};

void ShutdownTest::signalSavesSettings_data()
{
    // clang-format off
    QTest::addColumn<int>("signo");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
    // clang-format on
}

void ShutdownTest::signalSavesSettings()
{
    QFETCH(int, signo);
    QTemporaryDir dir;
    {
        QFile ini(dir.filePath(QStringLiteral("Korvalen.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[TIME]\r\nmon_hour=9\r\n[POS]\r\nLEFT=12\r\nTOP=34\r\n");
    }
    QProcess korvalen;
    korvalen.setWorkingDirectory(dir.path());
    korvalen.setProcessChannelMode(QProcess::ForwardedChannels);
    korvalen.start(QStringLiteral(KORVALEN_BINARY_DIR "/korvalen"), {});
    QVERIFY(korvalen.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(catchesSignal(korvalen.processId(), signo), 20000);
    ::kill(static_cast<pid_t>(korvalen.processId()), signo);
    QVERIFY(korvalen.waitForFinished(20000));
    QCOMPARE(korvalen.exitStatus(), QProcess::NormalExit);
    QCOMPARE(korvalen.exitCode(), 0);

    QFile ini(dir.filePath(QStringLiteral("Korvalen.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    // Kept in place with the file's own spelling and line ends; every other key added.
    QVERIFY(text.startsWith("[TIME]\r\nmon_hour=9\r\nTUE_HOUR=7\r\n"));
    for (const char* key : {"EVDAY_MINUTE=6\r\n", "SNZ_CNT=6\r\n", "MAX_VOLUME=100\r\n", "NEWS LISTNUM=-61681\r\n",
                            "WUP_TIME=5\r\n", "LEFT=12\r\n", "TOP=34\r\n"})
        QVERIFY2(text.contains(key), key);
}

QTEST_GUILESS_MAIN(ShutdownTest)
#include "tst_shutdown.moc"
