// SPDX-License-Identifier: MIT
// The output that the alarm is heard on, on a private sound server with two null sinks and
// the memory of each program's stream volume and mute that desktop servers keep: a muted
// output is unmuted while the alarm rings and muted again after it; a stream mute or a low
// stream volume that the server remembers does not silence the alarm, and stays as the user
// left it for a test playback; the output driven is the one the alarm plays on, also when
// the default output changes after the first sound was pre-rolled.
#include "audio/MediaServices.h"
#include "audio/PlayerHost.h"
#include "audio/SongRotation.h"
#include "audio/VolumeRunner.h"
#include "platform/linux/ClientSoundPlayer.h"
#include "platform/linux/DlModuleLoader.h"
#include "support/MainWindowFixture.h"
#include "support/PulseFixture.h"
#include "support/SoundFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>

namespace {

constexpr int kServerMs = 10000; // generous for a loaded machine

std::unique_ptr<MediaServices> makeMedia()
{
    return std::make_unique<MediaServices>(std::make_unique<DlModuleLoader>(),
                                           std::make_unique<ClientSoundPlayerFactory>(),
                                           QStringList{QStringLiteral(KORVALEN_BINARY_DIR "/libkorvalen_media.so")});
}

QString alarmKey()
{
    return QString::fromLatin1(kAlarmStreamProperty);
}

QString alarmId()
{
    return QString::fromLatin1(kAlarmStreamId);
}

} // namespace

class AlarmOutputTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void mutedOutputRingsAndIsMutedAgain_data();
    void mutedOutputRingsAndIsMutedAgain();
    void rememberedStreamMuteDoesNotSilenceTheAlarm_data();
    void rememberedStreamMuteDoesNotSilenceTheAlarm();
    void defaultChangedAfterPrerollDrivesTheNewOutput();

private:
    // The window on the program's own services over the private server.
    CAlarmDlg& open(MainWindowFixture& f, const QByteArray& ini);
    // The stream of the alarm's sound, or of the other sound, once it is there (and plays).
    QJsonObject stream(bool alarm, bool playing) const;

    PulseFixture m_pulse;
    std::unique_ptr<MediaServices> m_media;
    std::unique_ptr<ThreadVolumeRunner> m_worker;
    QString m_song;
};

void AlarmOutputTest::initTestCase()
{
    QVERIFY2(m_pulse.start(PulseOptions{.streamRestore = true, .secondSink = true}), qPrintable(m_pulse.error()));
}

void AlarmOutputTest::init()
{
    // Every case starts from the server's default output, unmuted, with nothing remembered
    // that an earlier case left; its own services are new too.
    QVERIFY(m_pulse.setDefaultSink(m_pulse.sinkName()));
    for (const QString& sink : {m_pulse.sinkName(), m_pulse.secondSinkName()}) {
        QVERIFY(m_pulse.setSinkMuted(false, sink));
        QVERIFY(m_pulse.setSinkVolumePercent(100, sink));
    }
    m_worker.reset();
    m_media = makeMedia();
    m_worker = std::make_unique<ThreadVolumeRunner>();
}

CAlarmDlg& AlarmOutputTest::open(MainWindowFixture& f, const QByteArray& ini)
{
    if (m_song.isEmpty())
        m_song = MakeTone(QDir::tempPath(), QStringLiteral("korvalen-alarmoutput-song.wav"), 30.0);
    QByteArray text = ini;
    text.replace("$SONG", m_song.toUtf8());
    f.writeIni(text);
    return f.openWith(*m_media, *m_worker);
}

QJsonObject AlarmOutputTest::stream(bool alarm, bool playing) const
{
    QJsonObject found;
    (void)QTest::qWaitFor(
        [&] {
            const QJsonArray inputs = m_pulse.sinkInputs();
            for (const QJsonValue& input : inputs) {
                const QJsonObject object = input.toObject();
                const QJsonObject properties = object.value(QLatin1String("properties")).toObject();
                // The media framework's sink makes a short-lived stream of its own to learn
                // the formats a sink takes.
                if (properties.value(QLatin1String("media.name")).toString() == u"pulsesink probe"
                    || (properties.value(alarmKey()).toString() == alarmId()) != alarm
                    || (playing && object.value(QLatin1String("corked")).toBool()))
                    continue;
                found = object;
                return true;
            }
            return false;
        },
        kServerMs);
    return found;
}

void AlarmOutputTest::mutedOutputRingsAndIsMutedAgain_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("ini");
    QTest::newRow("song") << QByteArray("[MUSIC]\nMUSIC1_CHK=1\nMUSIC1=$SONG\nMAX_VOLUME=90\n");
    QTest::newRow("bell") << QByteArray("[MUSIC]\nMUSIC1_CHK=0\nMAX_VOLUME=90\n");
    // clang-format on
}

void AlarmOutputTest::mutedOutputRingsAndIsMutedAgain()
{
    QFETCH(QByteArray, ini);
    // The mute key pressed at bedtime, the volume turned down.
    QVERIFY(m_pulse.setSinkMuted(true));
    QVERIFY(m_pulse.setSinkVolumePercent(30));
    MainWindowFixture f;
    CAlarmDlg& dlg = open(f, ini);
    f.tickAt(2026, 12, 14, 7, 30, 0);
    QVERIFY(dlg.engine().ringing());
    // Unmuted with the first sound, before the first ringing tick.
    QTRY_COMPARE_WITH_TIMEOUT(m_pulse.sinkMuted(), 0, kServerMs);
    const double rms = m_pulse.waitForSound(kServerMs, PulseFixture::audibleRms);
    QVERIFY2(rms > PulseFixture::audibleRms, qPrintable(QString::number(rms)));
    f.tick(); // the first ringing tick raises the volume
    QVERIFY(m_worker->finish(std::chrono::seconds(10)));
    QCOMPARE(m_pulse.sinkVolumePercent(), 90);

    dlg.OnStop();
    QVERIFY(!dlg.engine().ringing());
    QVERIFY(m_worker->finish(std::chrono::seconds(10)));
    QCOMPARE(m_pulse.sinkMuted(), 1);
    QCOMPARE(m_pulse.sinkVolumePercent(), 30);
}

void AlarmOutputTest::rememberedStreamMuteDoesNotSilenceTheAlarm_data()
{
    // clang-format off
    QTest::addColumn<bool>("bell");
    // Whose streams the server remembers as muted at a low volume: this program's other
    // sounds (set in a mixer during a test playback), or the alarm's own (during an alarm).
    QTest::addColumn<bool>("ofTheAlarm");
    QTest::newRow("song, remembered for the test playback") << false << false;
    QTest::newRow("song, remembered for the alarm") << false << true;
    QTest::newRow("bell, remembered for the test playback") << true << false;
    QTest::newRow("bell, remembered for the alarm") << true << true;
    // clang-format on
}

void AlarmOutputTest::rememberedStreamMuteDoesNotSilenceTheAlarm()
{
    QFETCH(bool, bell);
    QFETCH(bool, ofTheAlarm);
    MainWindowFixture f;
    CAlarmDlg& dlg = open(f, bell ? "[MUSIC]\nMUSIC1_CHK=0\n" : "[MUSIC]\nMUSIC1_CHK=1\nMUSIC1=$SONG\n");
    // A test playback as the settings dialog makes it: the same players, not the alarm's.
    const QString testSound = bell ? SongRotation::builtInBellPath() : m_song;
    SoundPlayerFactory& testPlayers = bell ? m_media->bellPlayers() : m_media->players();
    const auto playTest = [&](PlayerHost& host) {
        const PlayerHandle handle = host.create(testSound);
        host.play(handle);
        return handle;
    };

    if (ofTheAlarm) {
        f.tickAt(2026, 12, 14, 7, 30, 0);
        QVERIFY(dlg.engine().ringing());
        const QJsonObject alarmStream = stream(true, true);
        QVERIFY(!alarmStream.isEmpty());
        const int index = alarmStream.value(QLatin1String("index")).toInt();
        QVERIFY(m_pulse.setSinkInputMuted(index, true));
        QVERIFY(m_pulse.setSinkInputVolumePercent(index, 20));
        dlg.OnStop();
        QVERIFY(m_worker->finish(std::chrono::seconds(10)));
        QTRY_VERIFY_WITH_TIMEOUT(m_pulse.sinkInputs().isEmpty(), kServerMs);
    } else {
        PlayerHost host(testPlayers);
        const PlayerHandle handle = playTest(host);
        const QJsonObject testStream = stream(false, true);
        QVERIFY(!testStream.isEmpty());
        const int index = testStream.value(QLatin1String("index")).toInt();
        QVERIFY(m_pulse.setSinkInputMuted(index, true));
        QVERIFY(m_pulse.setSinkInputVolumePercent(index, 20));
        host.destroy(handle);
        QTRY_VERIFY_WITH_TIMEOUT(m_pulse.sinkInputs().isEmpty(), kServerMs);
        // The server remembers it: the next test playback comes muted, and the bell's low
        // (a song's stream is not: the media framework's sink sets its stream volume itself).
        const PlayerHandle again = playTest(host);
        const QJsonObject remembered = stream(false, true);
        QCOMPARE(PulseFixture::streamMuted(remembered), 1);
        if (bell)
            QCOMPARE(PulseFixture::streamVolumePercent(remembered), 20);
        host.destroy(again);
        QTRY_VERIFY_WITH_TIMEOUT(m_pulse.sinkInputs().isEmpty(), kServerMs);
    }

    // The next alarm (Tuesday's, or Monday's when nothing rang yet): its stream is unmuted
    // at full stream volume and heard.
    f.tickAt(2026, 12, ofTheAlarm ? 15 : 14, 7, 30, 0);
    QVERIFY(dlg.engine().ringing());
    QJsonObject alarmStream;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     alarmStream = stream(true, true);
                     return PulseFixture::streamMuted(alarmStream) == 0
                         && PulseFixture::streamVolumePercent(alarmStream) == 100;
                 },
                 kServerMs),
             QJsonDocument(alarmStream).toJson().constData());
    const double rms = m_pulse.waitForSound(kServerMs, PulseFixture::audibleRms);
    QVERIFY2(rms > PulseFixture::audibleRms, qPrintable(QString::number(rms)));
    dlg.OnStop();
    QVERIFY(m_worker->finish(std::chrono::seconds(10)));
    QTRY_VERIFY_WITH_TIMEOUT(m_pulse.sinkInputs().isEmpty(), kServerMs);

    if (!ofTheAlarm) {
        // The test playback still plays as the user left it.
        PlayerHost host(testPlayers);
        const PlayerHandle handle = playTest(host);
        const QJsonObject again = stream(false, true);
        QCOMPARE(PulseFixture::streamMuted(again), 1);
        if (bell)
            QCOMPARE(PulseFixture::streamVolumePercent(again), 20);
        host.destroy(handle);
    }
}

void AlarmOutputTest::defaultChangedAfterPrerollDrivesTheNewOutput()
{
    const QString first = m_pulse.sinkName();
    const QString second = m_pulse.secondSinkName();
    QVERIFY(m_pulse.setSinkVolumePercent(30, first));
    QVERIFY(m_pulse.setSinkVolumePercent(40, second));
    QVERIFY(m_pulse.setSinkMuted(true, second));
    MainWindowFixture f;
    CAlarmDlg& dlg = open(f, "[MUSIC]\nMUSIC1_CHK=1\nMUSIC1=$SONG\nMAX_VOLUME=90\n");
    // The minute before: the back end is loaded; five seconds before, the song is opened and
    // pre-rolled, its stream made (corked) on the default output.
    f.tickAt(2026, 12, 14, 7, 29, 50);
    f.tickAt(2026, 12, 14, 7, 29, 55);
    QVERIFY(!stream(true, false).isEmpty());
    // Then the user picks the other output, a few seconds before the alarm.
    QVERIFY(m_pulse.setDefaultSink(second));
    f.tickAt(2026, 12, 14, 7, 29, 57);
    f.tickAt(2026, 12, 14, 7, 30, 0);
    QVERIFY(dlg.engine().ringing());

    QTRY_COMPARE_WITH_TIMEOUT(m_pulse.sinkMuted(second), 0, kServerMs);
    const double rms = m_pulse.waitForSound(kServerMs, PulseFixture::audibleRms, second);
    QVERIFY2(rms > PulseFixture::audibleRms, qPrintable(QString::number(rms)));
    f.tick();
    QVERIFY(m_worker->finish(std::chrono::seconds(10)));
    QCOMPARE(m_pulse.sinkVolumePercent(second), 90);
    QCOMPARE(m_pulse.sinkVolumePercent(first), 30);

    // The default goes back before STOP: the restore still goes where the volume was read.
    QVERIFY(m_pulse.setDefaultSink(first));
    dlg.OnStop();
    QVERIFY(m_worker->finish(std::chrono::seconds(10)));
    QCOMPARE(m_pulse.sinkVolumePercent(second), 40);
    QCOMPARE(m_pulse.sinkMuted(second), 1);
    QCOMPARE(m_pulse.sinkVolumePercent(first), 30);
    QCOMPARE(m_pulse.sinkMuted(first), 0);
}

QTEST_MAIN(AlarmOutputTest)
#include "tst_alarmoutput.moc"
