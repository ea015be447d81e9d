// SPDX-License-Identifier: MIT
// The application object: owns the QApplication and the real system services, and runs
// the main window until it closes.
#pragma once

#include "app/AlarmServices.h"
#include "app/MainWindowFonts.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QTranslator>

#include <memory>
#include <optional>

class Autostart;
class BackgroundWork;
class CAlarmConfig;
class CAlarmDlg;
class DesktopAlarm;
class MediaServices;
class Platform;
class PowerBackend;
class ProcessTuning;
class ShellOpen;
class ShutdownWatcher;
class VolumeRunner;

class CAlarmApp {
public:
    // platform: the system's implementations, which this object builds its services from;
    // tuning: the process's own, for the idle window's memory; fontSetUp: the font library's
    // set-up, begun before the application object.
    CAlarmApp(int& argc, char** argv, Platform& platform, ProcessTuning& tuning, BackgroundWork& fontSetUp);
    ~CAlarmApp();
    // Runs the main window; returns the process exit code when it closes.
    int InitInstance();

private:
    // The steps of InitInstance, in their order. A step that ends the program says with which
    // exit code.
    std::optional<int> readCommandLine();
    std::optional<int> claimInstance();
    void installTranslations();
    // The main window's font measures, on a thread of their own while the window is made.
    void measureWindowFontsAhead();
    void makeServices();
    int runWindow();
    // The steps of runWindow.
    AlarmServices windowServices(VolumeRunner& volumeRunner) const;
    // Once the window is on screen: a later start here brings it forward.
    void answerLaterStarts(CAlarmDlg& dialog);
    // A signal or the desktop session's end saves and ends the program as a close does.
    std::unique_ptr<ShutdownWatcher> watchShutdown(CAlarmDlg& dialog);

    Platform& m_platform;
    ProcessTuning& m_tuning;
    BackgroundWork& m_fontSetUp;
    QApplication m_app;
    // What the steps make; each goes after those made after it.
    std::unique_ptr<SingleInstance> m_instance;
    SingleInstance::Claim m_claim = SingleInstance::First;
    QTranslator m_qtTranslator;
    std::unique_ptr<MainWindowFontsAhead> m_windowFonts;
    std::unique_ptr<CAlarmConfig> m_config;
    std::unique_ptr<MediaServices> m_media;
    std::unique_ptr<PowerBackend> m_power;
    std::unique_ptr<ShellOpen> m_shell;
    std::unique_ptr<Autostart> m_autostart;
    std::unique_ptr<DesktopAlarm> m_desktopAlarm;
};
