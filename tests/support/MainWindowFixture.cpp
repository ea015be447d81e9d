// SPDX-License-Identifier: MIT
// The main window with fakes in a private working directory, for the window tests.
#include "support/MainWindowFixture.h"

#include "base/DialogResult.h"
#include "ui/Fonts.h"

#include <QDir>
#include <QFile>

namespace {

// Builds an alarm window around fakes, in a temporary directory that stays the process's working
// directory while the fixture lives. Every way of opening runs startAgain(), builds the dialog
// from services(), then lets shown() stop the clock timer and run the startup sequence. From there
// tickAt() and tick() move the fake clock and call the engine's OnTimer() directly, so both need
// an open window.
IniLocation workingDirectory()
{
    return IniLocation(QFile::encodeName(QDir::currentPath()).toStdString());
}

} // namespace

MainWindowFixture::MainWindowFixture()
    : boxAnswer(IDOK)
    , m_previousDir(QDir::currentPath())
{
    // Without the private directory the test program ends here, because the settings file would
    // otherwise be looked for in the directory the tests were started from.
    if (!m_dir.IsValid() || !QDir::setCurrent(m_dir.Path()))
        qFatal("MainWindowFixture: cannot enter a private working directory");
    // Has to follow setCurrent(), since workingDirectory() reads the current path at the moment of
    // the call.
    config = CAlarmConfig(workingDirectory());
    clock.set(2026, 12, 14, 6, 0, 0); // a Monday
    // boxAnswer is read when a box is shown, so a test may change it between boxes. The handler
    // captures this and must be removed before the fixture goes.
    MessageBox::setTestHandler([this](const MessageBoxRequest& request) {
        boxes << request;
        return boxAnswer;
    });
}

MainWindowFixture::~MainWindowFixture()
{
    // The window goes first, while the message handler and the private directory are still in
    // place for whatever its closing does.
    closeWindow();
    MessageBox::setTestHandler({});
    QDir::setCurrent(m_previousDir);
}

QString MainWindowFixture::filePath(const QString& name) const
{
    return QDir(m_dir.Path()).filePath(name);
}

QString MainWindowFixture::touch(const QString& name) const
{
    QFile f(filePath(name));
    if (f.open(QIODevice::WriteOnly))
        f.write("RIFF");
    return f.fileName();
}

AlarmServices MainWindowFixture::services(VolumeBackend& mixer, SoundPlayerFactory& playerFactory,
                                          VolumeRunner& volumeRunner, MediaServices* media, WindowTimers::Gate gate)
{
    // shellOpen is dereferenced here and must not be null; a pointer changed later counts from the
    // next opening.
    return AlarmServices{
        .engine =
            {
                .config = config,
                .clock = clock,
                .volume = mixer,
                .players = playerFactory,
                .volumeRunner = volumeRunner,
                .shell = *shellOpen,
                .media = media,
                .power = power,
                .timerGate = std::move(gate),
            },
        .autostart = autostart,
        .desktopAlarm = desktopAlarm,
    };
}

CAlarmDlg& MainWindowFixture::open(WindowTimers::Gate gate)
{
    startAgain();
    m_dlg = std::make_unique<CAlarmDlg>(services(volume, players, inlineVolume, nullptr, std::move(gate)));
    return shown();
}

CAlarmDlg& MainWindowFixture::openWith(VolumeBackend& mixer, SoundPlayerFactory& playerFactory,
                                       VolumeRunner& volumeRunner)
{
    startAgain();
    m_dlg = std::make_unique<CAlarmDlg>(services(mixer, playerFactory, volumeRunner, nullptr));
    return shown();
}

CAlarmDlg& MainWindowFixture::openWith(MediaServices& media, VolumeRunner& volumeRunner)
{
    startAgain();
    m_dlg = std::make_unique<CAlarmDlg>(services(media.volume(), media.players(), volumeRunner, &media));
    return shown();
}

void MainWindowFixture::startAgain()
{
    closeWindow();
    config = CAlarmConfig(workingDirectory());
}

CAlarmDlg& MainWindowFixture::shown()
{
    // The tests give every clock tick by hand, at the fake clock's time.
    m_dlg->engine().timers().KillTimer(IDT_CLOCK);
    m_startup = std::make_unique<StartupSequence>(*m_dlg);
    m_startup->show();
    return *m_dlg;
}

void MainWindowFixture::closeWindow()
{
    // The startup sequence was built on *m_dlg, so it has to go before the dialog.
    m_startup.reset();
    m_dlg.reset();
}

void MainWindowFixture::tickAt(int year, int month, int day, int hour, int minute, int second)
{
    clock.set(year, month, day, hour, minute, second);
    m_dlg->engine().OnTimer(IDT_CLOCK);
}

void MainWindowFixture::tick()
{
    clock.advance(1);
    m_dlg->engine().OnTimer(IDT_CLOCK);
}
