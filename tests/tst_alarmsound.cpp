// SPDX-License-Identifier: MIT
// An alarm that becomes due really sounds: real players and the real mixer on a private
// sound server, with the clock set by the test. The sink's monitor is recorded to hear it.
// It sounds without the media module too, and through songs that cannot be decoded.
#include "audio/backends/MediaSoundPlayer.h"
#include "audio/backends/PulseVolumeBackend.h"
#include "platform/linux/ClientSoundPlayer.h"
#include "platform/linux/DlModuleLoader.h"
#include "support/MainWindowFixture.h"
#include "support/PulseFixture.h"
#include "support/SoundFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <algorithm>

class AlarmSoundTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void dueAlarmSounds_data();
    void dueAlarmSounds();
    void rampStopAndVolumeRestore();
    void snoozeSilencesAndResumes();
    void brokenSongNeitherSilencesAlarmNorHoldsUpWindow_data();
    void brokenSongNeitherSilencesAlarmNorHoldsUpWindow();
    void withoutModuleWindowSaysSoAndAlarmSounds();

private:
    // Opens the window with the given settings and lets the alarm start (Monday 07:30:00).
    CAlarmDlg& startAlarm(MainWindowFixture& f, const QByteArray& ini);

    PulseFixture m_pulse;
    std::unique_ptr<PulseVolumeBackend> m_mixer;
    MediaSoundPlayerFactory m_players;
};

void AlarmSoundTest::initTestCase()
{
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error()));
    m_mixer = std::make_unique<PulseVolumeBackend>();
}

CAlarmDlg& AlarmSoundTest::startAlarm(MainWindowFixture& f, const QByteArray& ini)
{
    f.writeIni(ini);
    CAlarmDlg& dlg = f.openWith(*m_mixer, m_players);
    f.tickAt(2026, 12, 14, 7, 30, 0);
    return dlg;
}

void AlarmSoundTest::dueAlarmSounds_data()
{
    // clang-format off
    QTest::addColumn<QString>("kind");
    QTest::newRow("WAV") << "wav";
    QTest::newRow("MP3") << "mp3";
    QTest::newRow("MIDI") << "mid";
    // clang-format on
}

void AlarmSoundTest::dueAlarmSounds()
{
    QFETCH(QString, kind);
    MainWindowFixture f;
    const QString song = kind == u"mid" ? MidiTestFile() : MakeTone(f.dirPath(), QStringLiteral("song.") + kind, 4.0);
    QVERIFY(QFile::exists(song));
    QCOMPARE(m_pulse.recordMonitorRms(300), 0.0);
    CAlarmDlg& dlg = startAlarm(f, "[MUSIC]\nMUSIC1_CHK=1\nMUSIC1=" + song.toUtf8() + "\n");
    QVERIFY(dlg.engine().ringing());
    QTest::qWait(300);
    const double rms = m_pulse.recordMonitorRms(800);
    QVERIFY2(rms > PulseFixture::audibleRms, qPrintable(QString::number(rms)));
    dlg.OnStop();
    f.closeWindow();
}

void AlarmSoundTest::rampStopAndVolumeRestore()
{
    MainWindowFixture f;
    QVERIFY(m_pulse.setSinkVolumePercent(30));
    CAlarmDlg& dlg = startAlarm(f, "[MUSIC]\nVOLUME_INC=1\nMAX_VOLUME=100\n");
    QTest::qWait(200);
    QVERIFY(m_pulse.recordMonitorRms(400) > PulseFixture::audibleRms); // the bell
    QCOMPARE(m_pulse.sinkVolumePercent(), 30);
    f.tick();
    QCOMPARE(m_pulse.sinkVolumePercent(), 50);
    for (int k = 2; k <= 15; ++k)
        f.tick();
    QCOMPARE(m_pulse.sinkVolumePercent(), 75);
    for (int k = 16; k <= 30; ++k)
        f.tick();
    QCOMPARE(m_pulse.sinkVolumePercent(), 100);

    m_pulse.setSinkVolumePercent(90); // changed by hand during the alarm
    dlg.OnStop();
    QCOMPARE(m_pulse.sinkVolumePercent(), 30);
    QTest::qWait(500);
    QVERIFY(m_pulse.recordMonitorRms(500) < PulseFixture::silentRms);
    f.closeWindow();
}

void AlarmSoundTest::snoozeSilencesAndResumes()
{
    MainWindowFixture f;
    const QString one = MakeTone(f.dirPath(), QStringLiteral("one.wav"), 4.0);
    const QString two = MakeTone(f.dirPath(), QStringLiteral("two.mp3"), 4.0);
    CAlarmDlg& dlg = startAlarm(f,
                                "[MUSIC]\nMUSIC1_CHK=1\nMUSIC1=" + one.toUtf8() + "\nMUSIC2_CHK=1\nMUSIC2="
                                    + two.toUtf8() + "\n[SNOOZE]\nSNZ_CHK=1\nSNZ_INTVL=0\n");
    QTest::qWait(200);
    QVERIFY(m_pulse.recordMonitorRms(400) > PulseFixture::audibleRms);
    dlg.OnSnooze();
    QTest::qWait(500);
    QVERIFY(m_pulse.recordMonitorRms(500) < PulseFixture::silentRms);
    dlg.engine().OnTimer(IDT_SNOOZE);
    QTest::qWait(200);
    QVERIFY(m_pulse.recordMonitorRms(400) > PulseFixture::audibleRms);
    QCOMPARE(dlg.engine().rotation().nextSong(), 1); // the first song again
    dlg.OnStop();
    f.closeWindow();
}

void AlarmSoundTest::brokenSongNeitherSilencesAlarmNorHoldsUpWindow_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");
    QTest::newRow("undecodable MP3") << QByteArray(20000, '\x5a') << "broken.mp3";
    QTest::newRow("zero-byte WAV") << QByteArray() << "empty.wav";
    // clang-format on
}

void AlarmSoundTest::brokenSongNeitherSilencesAlarmNorHoldsUpWindow()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    MainWindowFixture f;
    QFile broken(f.filePath(name));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write(content);
    broken.close();
    f.writeIni("[MUSIC]\nMUSIC1_CHK=1\nMUSIC1=" + broken.fileName().toUtf8() + "\n");
    MediaServices media(std::make_unique<DlModuleLoader>(), std::make_unique<ClientSoundPlayerFactory>(),
                        {QStringLiteral(KORVALEN_BINARY_DIR "/libkorvalen_media.so")});
    CAlarmDlg& dlg = f.openWith(media);

    // The window's event loop is watched throughout: no player call may hold it up.
    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    QVERIFY(m_pulse.startRecording());
    sinceTick.start();
    ticker.start(10);
    f.tickAt(2026, 12, 14, 7, 30, 0);
    QVERIFY(dlg.engine().ringing());
    QTest::qWait(8000);
    ticker.stop();
    const QVector<qint16> samples = m_pulse.stopRecording();

    // The broken song was tried once and left out; the bell rang in its place.
    QCOMPARE(dlg.engine().rotation().failedMask(), 1);
    // It sounds from its second second on: at most a bell's own quiet tail and the start of
    // the next, never the second-long silences of a player that blocks (the figures
    // themselves are the benchmark's).
    const int rate = PulseFixture::recordingSampleRate;
    const double share = SoundingShare(samples, rate, 2000, 500);
    const qint64 silence = LongestSilenceMs(samples, rate, 2000);
    QVERIFY2(share >= 0.8, qPrintable(QString::number(share)));
    QVERIFY2(silence < 1000, qPrintable(QString::number(silence)));
    QVERIFY2(longestGap < 500, qPrintable(QString::number(longestGap)));

    dlg.OnStop();
    QTest::qWait(500);
    QVERIFY(m_pulse.recordMonitorRms(500) < PulseFixture::silentRms);
    f.closeWindow();
}

void AlarmSoundTest::withoutModuleWindowSaysSoAndAlarmSounds()
{
    MainWindowFixture f;
    // A MIDI song, which only the module's players can play: the bell rings instead.
    f.writeIni("[MUSIC]\nMUSIC1_CHK=1\nMUSIC1=" + MidiTestFile().toUtf8() + "\n");
    MediaServices media(std::make_unique<DlModuleLoader>(), std::make_unique<ClientSoundPlayerFactory>(),
                        {f.filePath(QStringLiteral("libkorvalen_media.so"))});
    CAlarmDlg& dlg = f.openWith(media);
    // Said before it matters: as soon as the window is open.
    QVERIFY2(dlg.windowTitle().contains(QStringLiteral("音声読込不可・ベル鳴動")), qPrintable(dlg.windowTitle()));
    QVERIFY(!media.available());

    f.tickAt(2026, 12, 14, 7, 30, 0);
    QVERIFY(dlg.engine().ringing());
    QTest::qWait(1000);
    const double rms = m_pulse.recordMonitorRms(1500);
    QVERIFY2(rms > PulseFixture::audibleRms, qPrintable(QString::number(rms)));
    QCOMPARE(dlg.engine().rotation().failedMask(), 1);
    dlg.OnStop();
    QTest::qWait(500);
    QVERIFY(m_pulse.recordMonitorRms(500) < PulseFixture::silentRms);
    f.closeWindow();
}

QTEST_MAIN(AlarmSoundTest)
#include "tst_alarmsound.moc"
