// SPDX-License-Identifier: MIT
// Loading the media module: the real one from the build tree, and one that is missing or
// broken, in which case every sound comes from the sound-server client program.
#include "audio/MediaServices.h"
#include "audio/PlayerHost.h"
#include "audio/SongRotation.h"
#include "platform/linux/ClientSoundPlayer.h"
#include "platform/linux/DlModuleLoader.h"
#include "support/PulseFixture.h"
#include "support/SoundFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <dlfcn.h>

namespace {

// A real shared library that is not the module, and has no state to disturb: the C math library.
QString mathLibrary()
{
    double (*volatile function)(double) = &::cos;
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(function), &info) || !info.dli_fname)
        return QString();
    return QString::fromLocal8Bit(info.dli_fname);
}

} // namespace

class MediaServicesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void shouldLoadRealModule();
    void shouldFallBackToClientWhenModuleUnusable_data();
    void shouldFallBackToClientWhenModuleUnusable();

private:
    // Plays path through host until it ends; whether it failed, and the loudest it got.
    bool playToEnd(PlayerHost& host, const QString& path, double* rms);

    PulseFixture m_pulse;
    QTemporaryDir m_dir;
};

void MediaServicesTest::initTestCase()
{
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error()));
    QVERIFY(m_dir.isValid());
}

bool MediaServicesTest::playToEnd(PlayerHost& host, const QString& path, double* rms)
{
    bool ended = false;
    const PlayerHandle handle = host.create(path);
    const QMetaObject::Connection connection =
        connect(&host, &PlayerHost::notifyMode, this, [&ended, handle](PlayerHandle which, PlayerMode mode) {
            ended = ended || (which == handle && mode == PlayerMode::Stopped);
        });
    m_pulse.startRecording();
    host.play(handle);
    const bool inTime = QTest::qWaitFor([&ended] { return ended; }, 20000);
    const QVector<qint16> samples = m_pulse.stopRecording();
    disconnect(connection);
    *rms = PulseFixture::rms(samples);
    const bool failed = !inTime || host.failed(handle);
    host.destroy(handle);
    return failed;
}

void MediaServicesTest::shouldLoadRealModule()
{
    MediaServices media(std::make_unique<DlModuleLoader>(), std::make_unique<ClientSoundPlayerFactory>(),
                        {QStringLiteral(KORVALEN_BINARY_DIR "/libkorvalen_media.so")});
    QStringList reasons;
    media.setUnavailableCallback([&reasons](const QString& reason) { reasons << reason; });
    QVERIFY(media.findModule());
    QVERIFY2(media.load(), qPrintable(media.error()));
    QVERIFY(media.available());
    QVERIFY(reasons.isEmpty());

    // Its mixer is the sound server's.
    QVERIFY(media.volume().openDevice());
    std::uint32_t control = 0, minimum = 1, maximum = 0;
    QVERIFY(media.volume().findVolumeControl(VolumeBackend::kAnyControl, control, minimum, maximum));
    QVERIFY(maximum > minimum);
    media.volume().closeDevice();

    // Its players decode what no client program can: a MIDI tune sounds.
    {
        PlayerHost host(media.players());
        host.setBellPlayers(&media.bellPlayers(),
                            [](const QString& path) { return path == SongRotation::builtInBellPath(); });
        double rms = 0;
        QVERIFY(!playToEnd(host, MidiTestFile(), &rms));
        QVERIFY2(rms > PulseFixture::audibleRms, qPrintable(QString::number(rms)));
    }
    QVERIFY(media.shutdown());
}

void MediaServicesTest::shouldFallBackToClientWhenModuleUnusable_data()
{
    // clang-format off
    QTest::addColumn<QString>("content"); // of the module file; empty: there is none
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("reason"); // a part of what the log and the callback are told

    QTest::newRow("missing") << QString() << false << "not found";
    QTest::newRow("not a library") << "not a library" << true << "libkorvalen_media.so";
    QTest::newRow("a library without the entry points") << mathLibrary() << true << "entry points";
    // clang-format on
}

void MediaServicesTest::shouldFallBackToClientWhenModuleUnusable()
{
    QFETCH(QString, content);
    QFETCH(bool, found);
    QFETCH(QString, reason);

    const QString module = m_dir.filePath(QStringLiteral("libkorvalen_media.so"));
    QFile::remove(module);
    if (content.startsWith(QLatin1Char('/'))) {
        QVERIFY(QFile::copy(content, module));
    } else if (!content.isEmpty()) {
        QFile file(module);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content.toUtf8());
    }

    MediaServices media(std::make_unique<DlModuleLoader>(), std::make_unique<ClientSoundPlayerFactory>(), {module});
    QStringList reasons;
    QCOMPARE(media.findModule(), found);
    media.setUnavailableCallback([&reasons](const QString& why) { reasons << why; });
    QVERIFY(!media.load());
    QVERIFY(!media.available());
    QVERIFY2(media.error().contains(reason), qPrintable(media.error()));
    QCOMPARE(reasons, QStringList{media.error()}); // told once, whenever it was learnt
    QVERIFY(!media.volume().openDevice());

    // Every sound now comes from the client program: a WAV song and the compiled-in bell
    // sound, a MIDI tune fails (and the alarm's rotation moves on to the bell).
    PlayerHost host(media.players());
    host.setBellPlayers(&media.bellPlayers(),
                        [](const QString& path) { return path == SongRotation::builtInBellPath(); });
    double rms = 0;
    QVERIFY(!playToEnd(host, MakeTone(m_dir.path(), QStringLiteral("song.wav"), 1.0), &rms));
    QVERIFY2(rms > PulseFixture::audibleRms, qPrintable(QString::number(rms)));
    QVERIFY(!playToEnd(host, SongRotation::builtInBellPath(), &rms));
    QVERIFY2(rms > PulseFixture::audibleRms, qPrintable(QString::number(rms)));
    QVERIFY(playToEnd(host, MidiTestFile(), &rms));
}

QTEST_GUILESS_MAIN(MediaServicesTest)
#include "tst_mediaservices.moc"
