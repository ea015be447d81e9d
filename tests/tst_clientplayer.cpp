// SPDX-License-Identifier: MIT
// The bell of last resort: sounds played by a sound-server client program, on a private
// sound server whose monitor is recorded.
#include "audio/SongRotation.h"
#include "platform/linux/ClientSoundPlayer.h"
#include "support/FakeSoundPlayer.h"
#include "support/PulseFixture.h"
#include "support/ScopedEnv.h"
#include "support/SoundFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Plays sounds through the factory's players and judges them by what a private sound server
// recorded as well as by what the player reports. One server and one temporary folder serve the
// whole class, so a sound left running by one test could be recorded by the next. The table-driven
// test turns a word for the kind of sound into a file through path(), while the later tests cover
// stopping, the file made for the built-in bell, and names that resemble options.
QList<ClientSoundPlayerFactory::Program> programsNamed(const QStringList& names)
{
    QList<ClientSoundPlayerFactory::Program> programs;
    for (const QString& name : names)
        programs.append({name, {}});
    return programs;
}

} // namespace

class ClientPlayerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void shouldPlayThroughFirstProgramThatWorks_data();
    void shouldPlayThroughFirstProgramThatWorks();
    void shouldFallSilentAtStopWithoutReport();
    void shouldKeepBuiltInSoundInPrivateFileRemovedWithFactory();
    void shouldNeverPassPathThatReadsAsOption();

private:
    QString path(const QString& kind);

    PulseFixture m_pulse;
    QTemporaryDir m_dir;
};

void ClientPlayerTest::initTestCase()
{
    // When a check fails here, Qt Test runs none of the test functions.
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error()));
    QVERIFY(m_dir.isValid());
}

QString ClientPlayerTest::path(const QString& kind)
{
    if (kind == u"built-in bell")
        return SongRotation::builtInBellPath();
    if (kind == u"wav")
        return MakeTone(m_dir.path(), QStringLiteral("tone.wav"), 1.0);
    if (kind == u"midi")
        return MidiTestFile();
    if (kind == u"empty wav") {
        QFile file(m_dir.filePath(QStringLiteral("empty.wav")));
        // Opening for writing is enough to create the file; nothing is written, so it stays at
        // zero bytes.
        file.open(QIODevice::WriteOnly);
        return file.fileName();
    }
    // Reached by "missing" and by any kind not matched above, a misspelt one included. Nothing
    // creates this file.
    return m_dir.filePath(QStringLiteral("gone.wav"));
}

void ClientPlayerTest::shouldPlayThroughFirstProgramThatWorks_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("programs");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("plays");

    const QStringList paplay { "paplay" };
    QTest::newRow("built-in bell") << paplay << "built-in bell" << true;
    QTest::newRow("WAV song") << paplay << "wav" << true;
    // Two different ways to be passed over: the first name cannot be started, while "false" starts
    // and exits with a failure.
    QTest::newRow("missing program, failing program, then one that works")
        << QStringList { "korvalen-no-such-client", "false", "paplay" } << "built-in bell" << true;
    QTest::newRow("no program found") << QStringList { "korvalen-no-such-client" } << "built-in bell" << false;
    QTest::newRow("every program fails") << QStringList { "false" } << "built-in bell" << false;
    QTest::newRow("a file the client cannot play") << paplay << "midi" << false;
    QTest::newRow("zero-byte WAV") << paplay << "empty wav" << false;
    QTest::newRow("missing file") << paplay << "missing" << false;
    // clang-format on
}

void ClientPlayerTest::shouldPlayThroughFirstProgramThatWorks()
{
    QFETCH(QStringList, programs);
    QFETCH(QString, kind);
    QFETCH(bool, plays);

    ClientSoundPlayerFactory factory(programsNamed(programs));
    std::unique_ptr<SoundPlayer> player = factory.createPlayer();
    // Attached before open() so that no mode change goes unlogged.
    PlayerModeLog log(*player);
    // Recording must run before play(), or the start of the sound could be lost.
    QVERIFY(m_pulse.startRecording());
    player->open(path(kind));
    player->play();
    QTRY_VERIFY_WITH_TIMEOUT(log.stopped() > 0, 15000);
    // Leaves time for a wrong second stop to arrive, which the count below would catch.
    QTest::qWait(100);
    const QVector<qint16> samples = m_pulse.stopRecording();

    // One stop in total, however many programs were tried.
    QCOMPARE(log.stopped(), 1);
    QCOMPARE(player->failed(), !plays);
    const qint64 first = FirstSoundMs(samples, PulseFixture::recordingSampleRate);
    if (plays) {
        QCOMPARE(log.modes, (QList<PlayerMode>{PlayerMode::Playing, PlayerMode::Stopped}));
        // A first position of -1 means that no sound was found. A sound heard from 200 ms to 1150
        // ms spans 950 and passes the check below.
        QVERIFY2(first >= 0, "nothing reached the sink");
        // Most of the sound was heard, not a blip (the bell and the tone last about a second).
        QVERIFY(LastSoundMs(samples, PulseFixture::recordingSampleRate) - first >= 500);
    } else {
        QCOMPARE(first, -1);
    }
}

void ClientPlayerTest::shouldFallSilentAtStopWithoutReport()
{
    ClientSoundPlayerFactory factory;
    std::unique_ptr<SoundPlayer> player = factory.createPlayer();
    PlayerModeLog log(*player);
    // Twenty seconds, so that silence soon after stop() cannot be the tone's own end.
    player->open(MakeTone(m_dir.path(), QStringLiteral("long.wav"), 20.0));
    player->play();
    QVERIFY(m_pulse.waitForSound(10000, PulseFixture::audibleRms) > PulseFixture::audibleRms);
    player->stop();
    // Time for sound already on its way to the sink to run out before the level is measured.
    QTest::qWait(500);
    QVERIFY(m_pulse.recordMonitorRms(500) < PulseFixture::silentRms);
    // A requested stop is no end of the sound; and it can be played again.
    QCOMPARE(log.modes, QList<PlayerMode>{PlayerMode::Playing});
    QVERIFY(!player->failed());
    // No second open(): the player must still know its file after a stop.
    player->play();
    QVERIFY(m_pulse.waitForSound(10000, PulseFixture::audibleRms) > PulseFixture::audibleRms);
    player.reset(); // destroying it silences it too
    QTest::qWait(500);
    QVERIFY(m_pulse.recordMonitorRms(500) < PulseFixture::silentRms);
}

void ClientPlayerTest::shouldKeepBuiltInSoundInPrivateFileRemovedWithFactory()
{
    QTemporaryDir runtimeDir;
    // Declared outside the block so that it outlives the changed environment; the later fileFor()
    // calls run after that scope has ended.
    std::unique_ptr<ClientSoundPlayerFactory> factory;
    QString written;
    {
        ScopedEnv env("XDG_RUNTIME_DIR", runtimeDir.path().toUtf8());
        factory = std::make_unique<ClientSoundPlayerFactory>();
        written = factory->fileFor(SongRotation::builtInBellPath());
    }

    QCOMPARE(QFileInfo(written).absolutePath(), runtimeDir.path());
    // Qt reports the current user's rights besides the owner's, so those two bits are masked out.
    // Mode 0600 then leaves just the owner's pair, while 0644 would leave group and other read
    // bits and fail.
    QCOMPARE(QFile::permissions(written) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    QFile copy(written);
    QFile original(SongRotation::builtInBellPath());
    QVERIFY(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), original.readAll());
    copy.close();
    // Written once for all players; again only when something took it away.
    QCOMPARE(factory->fileFor(SongRotation::builtInBellPath()), written);
    QVERIFY(QFile::remove(written));
    // Only the file's existence is checked, as the new path need not equal the first.
    const QString rewritten = factory->fileFor(SongRotation::builtInBellPath());
    QVERIFY(QFileInfo(rewritten).isFile());

    factory.reset();
    QVERIFY(!QFile::exists(rewritten));
}

void ClientPlayerTest::shouldNeverPassPathThatReadsAsOption()
{
    ClientSoundPlayerFactory factory;
    // A relative name starting with a dash would reach the client program as an option; a leading
    // slash rules that out.
    QVERIFY(factory.fileFor(QStringLiteral("-h.wav")).startsWith(QLatin1Char('/')));
    QVERIFY(factory.fileFor(QStringLiteral("--help")).startsWith(QLatin1Char('/')));
    // An empty name stays empty instead of becoming an absolute path.
    QCOMPARE(factory.fileFor(QString()), QString());
}

// Runs under QCoreApplication, which gives the waits above an event loop without needing a
// display.
QTEST_GUILESS_MAIN(ClientPlayerTest)
#include "tst_clientplayer.moc"
