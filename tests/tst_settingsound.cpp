// SPDX-License-Identifier: MIT
// Test playback in the settings dialog on a private sound server: the song is heard on the
// sink's monitor, a second test is refused while it plays, Stop and the close box silence
// it, and the master volume is never touched. Players come from the media module's loader,
// as the alarm's do, and from the sound-server client when the module cannot be loaded.
#include "audio/MediaServices.h"
#include "base/DialogResult.h"
#include "config/AlarmConfig.h"
#include "platform/linux/ClientSoundPlayer.h"
#include "platform/linux/DlModuleLoader.h"
#include "support/PulseFixture.h"
#include "support/RecordingShellOpen.h"
#include "support/SoundFiles.h"
#include "ui/MessageBox.h"
#include "ui/SettingDlg.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class SettingSoundTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void testPlaysOneSongAndStops_data();
    void testPlaysOneSongAndStops();

private:
    PulseFixture m_pulse;
    QTemporaryDir m_dir;
    QList<MessageBoxRequest> m_boxes;
};

namespace {

constexpr int kSinkVolume = 40; // not what any alarm would set

} // namespace

void SettingSoundTest::initTestCase()
{
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error()));
    QVERIFY(m_dir.isValid());
}

void SettingSoundTest::init()
{
    m_boxes.clear();
    MessageBox::setTestHandler([this](const MessageBoxRequest& request) {
        m_boxes << request;
        return int(IDOK);
    });
    QVERIFY(m_pulse.setSinkVolumePercent(kSinkVolume));
}

void SettingSoundTest::cleanup()
{
    MessageBox::setTestHandler({});
}

void SettingSoundTest::testPlaysOneSongAndStops_data()
{
    QTest::addColumn<QString>("module");
    QTest::newRow("media module") << QStringLiteral(KORVALEN_BINARY_DIR "/libkorvalen_media.so");
    QTest::newRow("module missing") << m_dir.filePath(QStringLiteral("libkorvalen_media.so"));
}

void SettingSoundTest::testPlaysOneSongAndStops()
{
    QFETCH(QString, module);
    const QString one = MakeTone(m_dir.path(), QStringLiteral("one.wav"), 8.0);
    const QString two = MakeTone(m_dir.path(), QStringLiteral("two.wav"), 8.0);
    QVERIFY(!one.isEmpty() && !two.isEmpty());
    CAlarmConfig config(IniLocation::nowhere());
    config.m_strMusic1 = one.toStdString();
    config.m_strMusic3 = two.toStdString();
    MediaServices media(std::make_unique<DlModuleLoader>(), std::make_unique<ClientSoundPlayerFactory>(), {module});
    RecordingShellOpen shell;
    CSettingDlg dlg(config, media.players(), shell);
    dlg.show();
    QVERIFY(m_pulse.recordMonitorRms(300) < PulseFixture::silentRms);

    dlg.control<QPushButton>(SettingDlgId::TestMusic1)->click();
    double rms = m_pulse.waitForSound(5000, PulseFixture::audibleRms);
    QVERIFY2(rms > PulseFixture::audibleRms, qPrintable(QString::number(rms)));
    // A second test is refused while the first plays on.
    dlg.control<QPushButton>(SettingDlgId::TestMusic3)->click();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].text, QStringLiteral("他の曲が再生中です。"));
    QCOMPARE(m_boxes[0].caption, QStringLiteral("エラー"));
    QTest::qWait(100);
    rms = m_pulse.recordMonitorRms(400);
    QVERIFY2(rms > PulseFixture::audibleRms, qPrintable(QString::number(rms)));
    QCOMPARE(m_pulse.sinkVolumePercent(), kSinkVolume);

    dlg.control<QPushButton>(SettingDlgId::TestStop)->click();
    QTest::qWait(500);
    rms = m_pulse.recordMonitorRms(500);
    QVERIFY2(rms < PulseFixture::silentRms, qPrintable(QString::number(rms)));

    // Free again: the other song plays, and the close box silences it.
    QTest::qWait(100);
    dlg.control<QPushButton>(SettingDlgId::TestMusic3)->click();
    rms = m_pulse.waitForSound(5000, PulseFixture::audibleRms);
    QVERIFY2(rms > PulseFixture::audibleRms, qPrintable(QString::number(rms)));
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(dlg.close());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QTest::qWait(500);
    rms = m_pulse.recordMonitorRms(500);
    QVERIFY2(rms < PulseFixture::silentRms, qPrintable(QString::number(rms)));

    // The master volume stayed as it was throughout, and the record was not touched.
    QCOMPARE(m_pulse.sinkVolumePercent(), kSinkVolume);
    QCOMPARE(config.m_strMusic1, one.toStdString());
    QCOMPARE(config.m_bMusic1On, 0);
}

QTEST_MAIN(SettingSoundTest)
#include "tst_settingsound.moc"
