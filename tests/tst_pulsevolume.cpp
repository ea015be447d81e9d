// SPDX-License-Identifier: MIT
// The master volume on a real sound server: the private daemon's null sink; and the
// window over that server when it stops answering.
#include "audio/MasterVolume.h"
#include "audio/MediaServices.h"
#include "audio/VolumeRunner.h"
#include "audio/backends/PulseVolumeBackend.h"
#include "platform/linux/ClientSoundPlayer.h"
#include "platform/linux/DlModuleLoader.h"
#include "support/MainWindowFixture.h"
#include "support/PulseFixture.h"
#include "support/ScopedEnv.h"
#include "support/SoundFiles.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <optional>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class PulseVolumeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error())); }

    void setThenGetRoundTripsEveryPercent();
    void getReadsVolumeSetByOthers();
    void unreachableServerFailsQuickly_data();
    void unreachableServerFailsQuickly();
    void monitorHearsToneAndSilence();
    void stoppedServerHoldsUpNeitherClockNorAlarm();
    void stoppedServerSongFallsToBell();

private:
    PulseFixture m_pulse;
};

void PulseVolumeTest::setThenGetRoundTripsEveryPercent()
{
    PulseVolumeBackend backend;
    MasterVolume volume(backend);
    for (unsigned percent = 0; percent <= 100; ++percent) {
        QVERIFY(volume.SetMasterVolume(percent));
        QCOMPARE(m_pulse.sinkVolumePercent(), int(percent));
        unsigned read = 999;
        QVERIFY(volume.GetMasterVolume(read));
        QCOMPARE(read, percent);
        QVERIFY(!volume.isDeviceOpen());
    }
}

void PulseVolumeTest::getReadsVolumeSetByOthers()
{
    PulseVolumeBackend backend;
    MasterVolume volume(backend);
    // Above 100: a boosted sink is read as it is, so it can be put back as it was.
    for (int percent : {0, 37, 100, 130}) {
        QVERIFY(m_pulse.setSinkVolumePercent(percent));
        unsigned read = 999;
        QVERIFY(volume.GetMasterVolume(read));
        QCOMPARE(int(read), percent);
    }
    QVERIFY(volume.SetMasterVolume(130));
    QCOMPARE(m_pulse.sinkVolumePercent(), 130);
}

void PulseVolumeTest::unreachableServerFailsQuickly_data()
{
    // clang-format off
    QTest::addColumn<bool>("listening");
    QTest::newRow("no socket") << false;
    // Accepts the connection into its backlog and never answers.
    QTest::newRow("silent socket") << true;
    // clang-format on
}

void PulseVolumeTest::unreachableServerFailsQuickly()
{
    QFETCH(bool, listening);
    QTemporaryDir dir(QStringLiteral("/tmp/korvalen-dead-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString socket = dir.path() + QStringLiteral("/native");
    // Takes connections into its queue and never reads them.
    const int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(silent >= 0);
    const auto closeSilent = qScopeGuard([silent] { ::close(silent); });
    if (listening) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socket);
        QVERIFY(path.size() < qsizetype(sizeof address.sun_path));
        std::memcpy(address.sun_path, path.constData(), path.size());
        QCOMPARE(::bind(silent, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        QCOMPARE(::listen(silent, 8), 0);
    }

    QVERIFY(m_pulse.setSinkVolumePercent(30));
    std::optional<ScopedEnv> server(std::in_place, "PULSE_SERVER", "unix:" + socket.toUtf8());
    PulseVolumeBackend backend(std::chrono::milliseconds(500));
    MasterVolume volume(backend);
    QElapsedTimer timer;
    timer.start();
    unsigned saved = 42;
    const bool got = volume.GetMasterVolume(saved);
    const bool set = volume.SetMasterVolume(100);
    const qint64 elapsed = timer.elapsed();
    server.reset(); // the running server again

    QVERIFY(!got);
    QVERIFY(!set);
    QCOMPARE(saved, 42u);
    QVERIFY(!volume.isDeviceOpen());
    // Two operations, each waiting at most the 500 ms bound.
    QVERIFY2(elapsed < 1500, qPrintable(QString::number(elapsed)));
    // No fallback reached the running server.
    QCOMPARE(m_pulse.sinkVolumePercent(), 30);
}

void PulseVolumeTest::monitorHearsToneAndSilence()
{
    QVERIFY(m_pulse.setSinkVolumePercent(100));
    const double silence = m_pulse.recordMonitorRms(300);
    QVERIFY2(silence >= 0 && silence < 0.001, qPrintable(QString::number(silence)));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    // A 440 Hz sine at half scale: RMS about 0.35.
    QCOMPARE(QProcess::execute(QStringLiteral("sox"),
                               {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"),
                                QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"),
                                tone, QStringLiteral("synth"), QStringLiteral("5"), QStringLiteral("sine"),
                                QStringLiteral("440"), QStringLiteral("vol"), QStringLiteral("0.5")}),
             0);
    QProcess player;
    player.start(QStringLiteral("paplay"), {tone});
    QVERIFY(player.waitForStarted());
    QTest::qWait(500); // the stream is connected and past its first buffer
    const double playing = m_pulse.recordMonitorRms(500);
    player.kill();
    player.waitForFinished();
    QVERIFY2(playing > 0.25 && playing < 0.45, qPrintable(QString::number(playing)));

    QVERIFY(m_pulse.startRecording());
    QTest::qWait(200);
    int rate = 0;
    qint64 started = 0;
    const QVector<qint16> samples = m_pulse.stopRecording(&rate, &started);
    const qint64 stopped = QDateTime::currentMSecsSinceEpoch();
    QCOMPARE(rate, PulseFixture::recordingSampleRate);
    QVERIFY(samples.size() > rate / 10);
    QVERIFY(PulseFixture::rms(samples) < 0.001);
    // The start time fits the samples: from it to the stop is as long as what was recorded.
    const qint64 recordedMs = samples.size() * 1000 / rate;
    QVERIFY2(
        qAbs(stopped - started - recordedMs) < 50,
        qPrintable(
            QStringLiteral("%1 ms between start and stop, %2 ms recorded").arg(stopped - started).arg(recordedMs)));
}

void PulseVolumeTest::stoppedServerHoldsUpNeitherClockNorAlarm()
{
    QVERIFY(m_pulse.setSinkVolumePercent(30));
    PulseVolumeBackend mixer;
    ThreadVolumeRunner worker;
    MainWindowFixture f;
    f.writeIni("[MUSIC]\nVOLUME_INC=0\nMAX_VOLUME=90\n");
    CAlarmDlg& dlg = f.openWith(mixer, f.players, worker);
    const auto resume = qScopeGuard([this] { m_pulse.resume(); });
    QVERIFY(m_pulse.pause());

    // The window's own clock timer ticks; each tick finds the fake clock one second on,
    // from two seconds before the alarm. A tick that waits for the server finishes late,
    // and the tick after it comes at once: the gap before the late one is longest.
    f.clock.set(2026, 12, 14, 7, 29, 58);
    QStringList shown;
    QElapsedTimer sinceLastTick;
    qint64 longestGap = 0;
    QObject::connect(&dlg.engine().timers(), &WindowTimers::timeout, &dlg, [&](int id) {
        if (id != IDT_CLOCK)
            return;
        if (sinceLastTick.isValid())
            longestGap = std::max(longestGap, sinceLastTick.restart());
        else
            sinceLastTick.start();
        shown << dlg.control<QLabel>(MainWindowId::Clock)->text();
        f.clock.advance(1);
    });
    dlg.engine().timers().SetTimer(IDT_CLOCK, 1000);
    // 07:29:58 and :59, the alarm at 07:30:00, the first ringing tick that reads and sets
    // the volume at :01, and two more.
    QTRY_VERIFY_WITH_TIMEOUT(shown.size() >= 6, 20000);
    QVERIFY(dlg.engine().ringing());
    QCOMPARE(f.players.playingPaths().size(), 1);
    dlg.OnStop();
    QVERIFY(!dlg.engine().ringing());
    QTRY_VERIFY_WITH_TIMEOUT(shown.size() >= 8, 20000);
    dlg.engine().timers().KillTimer(IDT_CLOCK);

    QCOMPARE(shown.removeDuplicates(), 0); // the text changed on every tick
    // One wait for the server on the window's thread would make a gap of 1.5 s or more.
    QVERIFY2(longestGap < 1400, qPrintable(QStringLiteral("%1 ms between two ticks").arg(longestGap)));

    // The calls that gave up while the server was stopped changed nothing.
    QVERIFY(m_pulse.resume());
    QVERIFY(worker.finish(std::chrono::seconds(10)));
    QCOMPARE(m_pulse.sinkVolumePercent(), 30);
}

void PulseVolumeTest::stoppedServerSongFallsToBell()
{
    // The program's own services: the real mixer on its worker, the real players on their
    // threads. The sound server stops answering before the alarm: the song's player never
    // starts, is given up, and the rotation falls to the bell while the clock runs on.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString song = MakeTone(dir.path(), QStringLiteral("song.wav"), 3.0);
    QVERIFY(!song.isEmpty());
    MediaServices media(std::make_unique<DlModuleLoader>(), std::make_unique<ClientSoundPlayerFactory>(),
                        {QStringLiteral(KORVALEN_BINARY_DIR "/libkorvalen_media.so")});
    ThreadVolumeRunner worker;
    MainWindowFixture f;
    f.writeIni("[MUSIC]\nMUSIC1_CHK=1\nMUSIC1=" + song.toUtf8() + "\n");
    CAlarmDlg& dlg = f.openWith(media, worker);
    const auto resume = qScopeGuard([this] { m_pulse.resume(); });
    QVERIFY(m_pulse.pause());

    f.clock.set(2026, 12, 14, 7, 29, 58);
    QStringList shown;
    QObject::connect(&dlg.engine().timers(), &WindowTimers::timeout, &dlg, [&](int id) {
        if (id != IDT_CLOCK)
            return;
        shown << dlg.control<QLabel>(MainWindowId::Clock)->text();
        f.clock.advance(1);
    });
    dlg.engine().timers().SetTimer(IDT_CLOCK, 1000);
    QTRY_VERIFY_WITH_TIMEOUT(dlg.engine().ringing(), 20000);
    const qsizetype ticksAtStart = shown.size();
    QTRY_VERIFY_WITH_TIMEOUT(dlg.engine().rotation().failedMask() & 1, 30000);
    QVERIFY(dlg.engine().ringing());
    QVERIFY(media.available()); // the song's player was the media module's
    // The clock went on while the song's player hung: at least one tick a second or so.
    const qsizetype ticks = shown.size() - ticksAtStart;
    QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
    dlg.engine().timers().KillTimer(IDT_CLOCK);
    QCOMPARE(shown.removeDuplicates(), 0);
    dlg.OnStop();
    QVERIFY(!dlg.engine().ringing());
}

QTEST_MAIN(PulseVolumeTest)
#include "tst_pulsevolume.moc"
