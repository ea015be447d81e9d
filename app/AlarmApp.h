// SPDX-License-Identifier: MIT
// The application object: owns the QApplication and the real system services, and runs
// the main window until it closes.
#pragma once

#include "app/MainWindowFonts.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QTranslator>

#include <memory>
#include <optional>

class Autostart;
class BackgroundWork;
class CAlarmConfig;
class DesktopAlarm;
class MediaServices;
class Platform;
class PowerBackend;
class ShellOpen;

class CAlarmApp {
public:
    // platform: the system's implementations, which this object builds its services from;
    // fontSetUp: the font library's set-up, begun before the application object.
    CAlarmApp(int& argc, char** argv, Platform& platform, BackgroundWork& fontSetUp);
    ~CAlarmApp();
    // Runs the main window; returns the process exit code when it closes.
    int InitInstance();

private:
    // The steps of InitInstance, in their order. A step that ends the program says with which
    // exit code.
    std::optional<int> readCommandLine();
    std::optional<int> claimInstance();
    void installTranslations();
    // The main window's font measures, on a thread of their own while the window is made, and
    // those of the last run, which place and first paint it sooner when they still hold.
    void measureWindowFontsAhead();
    // After the first paint: keeps this run's measures for the next, when they are new.
    void rememberWindowFonts();
    void makeServices();
    int runWindow();

    Platform& m_platform;
    BackgroundWork& m_fontSetUp;
    QApplication m_app;
    // What the steps make; each goes after those made after it.
    std::unique_ptr<SingleInstance> m_instance;
    SingleInstance::Claim m_claim = SingleInstance::First;
    QTranslator m_qtTranslator;
    std::unique_ptr<MainWindowFontsAhead> m_windowFonts;
    QByteArray m_fontConditions;
    QString m_rememberedFontsPath;
    std::optional<MainWindowFonts> m_rememberedFonts;
    std::unique_ptr<CAlarmConfig> m_config;
    std::unique_ptr<MediaServices> m_media;
    std::unique_ptr<PowerBackend> m_power;
    std::unique_ptr<ShellOpen> m_shell;
    std::unique_ptr<Autostart> m_autostart;
    std::unique_ptr<DesktopAlarm> m_desktopAlarm;
};
