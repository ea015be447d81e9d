// SPDX-License-Identifier: MIT
// A main window in its own temporary working directory, with a fake clock, fake mixer, fake
// players, a recording shell-open and a fake power back end, the volume's calls run at once,
// and message boxes answered by the test. The login start is the desktop's real entry, in
// the configuration folder that the environment names.
#pragma once

#include "app/AlarmDlg.h"
#include "app/StartupSequence.h"
#include "audio/MediaServices.h"
#include "config/AlarmConfig.h"
#include "platform/linux/XdgAutostart.h"
#include "support/FakeClock.h"
#include "support/FakePowerBackend.h"
#include "support/FakeSoundPlayer.h"
#include "support/FakeVolumeBackend.h"
#include "support/IniTestDir.h"
#include "support/RecordingShellOpen.h"
#include "ui/MessageBox.h"

#include <QByteArray>
#include <QString>

#include <memory>

class MainWindowFixture {
public:
    MainWindowFixture();
    ~MainWindowFixture();

    // Writes Korvalen.ini before the window opens (a null array removes it).
    void writeIni(const QByteArray& text) const { m_dir.WriteIni(text); }
    QByteArray readIni() const { return m_dir.ReadIni(); }
    bool iniExists() const { return m_dir.IniExists(); }
    QString dirPath() const { return m_dir.Path(); }
    QString filePath(const QString& name) const;
    // Creates an empty file in the working directory and returns its full path.
    QString touch(const QString& name) const;

    // Opens the window (settings read from Korvalen.ini); a timer id refused by gate fails to start.
    // The window's own clock timer is stopped: tests tick by hand.
    CAlarmDlg& open(WindowTimers::Gate gate = {});
    // Opens the window on a real mixer and real players instead of the fakes, with the
    // volume's calls run by the given runner (without one, at once, on the test's thread).
    CAlarmDlg& openWith(VolumeBackend& mixer, SoundPlayerFactory& playerFactory, VolumeRunner& volumeRunner);
    CAlarmDlg& openWith(VolumeBackend& mixer, SoundPlayerFactory& playerFactory)
    {
        return openWith(mixer, playerFactory, inlineVolume);
    }
    // Opens the window on the media module's loader, as the program does.
    CAlarmDlg& openWith(MediaServices& media, VolumeRunner& volumeRunner);
    CAlarmDlg& openWith(MediaServices& media) { return openWith(media, inlineVolume); }
    CAlarmDlg& dlg() { return *m_dlg; }
    // The opened window's way onto the screen, as the program has it.
    StartupSequence& startup() { return *m_startup; }
    void closeWindow();

    // One clock tick at the given time.
    void tickAt(int year, int month, int day, int hour, int minute, int second);
    // The clock moves on by one second and ticks.
    void tick();

    // The window's own settings record, its file in the working directory: the fixture's
    // directory at first, and the working directory of the moment when a window opens, as
    // the program takes it at start.
    CAlarmConfig config{IniLocation::nowhere()};
    FakeClock clock;
    FakeVolumeBackend volume;
    FakeSoundPlayerFactory players;
    InlineVolumeRunner inlineVolume;
    RecordingShellOpen shell;
    ShellOpen* shellOpen = &shell; // what the window opens targets with; set before opening
    XdgAutostart autostart;
    FakePowerBackend fakePower;
    PowerBackend* power = &fakePower;     // the back end the next window opens with
    DesktopAlarm* desktopAlarm = nullptr; // the ringing alarm on the desktop, for the next window
    QList<MessageBoxRequest> boxes;       // every message box shown
    int boxAnswer;                        // the answer every box gets

private:
    AlarmServices services(VolumeBackend& mixer, SoundPlayerFactory& playerFactory, VolumeRunner& volumeRunner,
                           MediaServices* media, WindowTimers::Gate gate = {});
    // As a start of the program: a window still open ends, and the settings file is taken to
    // lie in the working directory of the moment.
    void startAgain();
    CAlarmDlg& shown();

    IniTestDir m_dir;
    QString m_previousDir;
    std::unique_ptr<CAlarmDlg> m_dlg;
    // Shows the window as the program does: its icon and the resume watch after the first paint.
    std::unique_ptr<StartupSequence> m_startup;
};
