// SPDX-License-Identifier: MIT
// The composition root: InitInstance's steps from the command line to the main window's close.
#include "app/AlarmApp.h"

#include "app/AlarmDlg.h"
#include "app/CommandLine.h"
#include "app/MainWindowFonts.h"
#include "app/StartupSequence.h"
#include "app/StartupTrace.h"
#include "audio/MediaServices.h"
#include "audio/VolumeRunner.h"
#include "base/Clock.h"
#include "config/AlarmConfig.h"
#include "platform/Autostart.h"
#include "platform/DesktopAlarm.h"
#include "platform/Platform.h"
#include "platform/PowerBackend.h"
#include "platform/ProcessTuning.h"
#include "platform/SettingsFolder.h"
#include "platform/ShellOpen.h"
#include "platform/ShutdownWatcher.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>

#include <cstdio>
#include <cstdlib>

CAlarmApp::CAlarmApp(int& argc, char** argv, Platform& platform, ProcessTuning& tuning, BackgroundWork& fontSetUp)
    : m_platform(platform)
    , m_tuning(tuning)
    , m_fontSetUp(fontSetUp)
    , m_app(argc, argv)
{
    SetApplicationIdentity();
    // The desktop entry's id: the desktop matches the window to its entry and icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.korvalen"));
    QApplication::setQuitOnLastWindowClosed(false);
    StartupTrace::mark("application object");
}

CAlarmApp::~CAlarmApp() = default;

int CAlarmApp::InitInstance()
{
    if (const std::optional<int> exitCode = readCommandLine())
        return *exitCode;
    StartupTrace::mark("command line");
    if (const std::optional<int> exitCode = claimInstance())
        return *exitCode;
    StartupTrace::mark("instance lock");
    installTranslations();
    StartupTrace::mark("translations");
    measureWindowFontsAhead();
    makeServices();
    StartupTrace::mark("services");
    return runWindow();
}

std::optional<int> CAlarmApp::readCommandLine()
{
    // Before anything reads the settings: they are in the working directory.
    KorvalenCommandLine commandLine;
    commandLine.parser().process(m_app);
    if (commandLine.parser().isSet(commandLine.settingsFolder())) {
        QString error;
        if (!m_platform.makeSettingsFolder()->enter(error)) {
            std::fprintf(stderr, "korvalen: %s\n", qPrintable(error));
            return 1;
        }
    }
    return std::nullopt;
}

std::optional<int> CAlarmApp::claimInstance()
{
    // The settings folder is the working directory by now; nothing has been read or written
    // in it yet. A copy already running there is shown instead, and this one ends at once;
    // beside a copy that does not answer, this one runs.
    m_instance = m_platform.makeSingleInstance(QDir::currentPath());
    m_claim = m_instance->claim();
    switch (m_claim) {
    case SingleInstance::First: break;
    case SingleInstance::AlreadyRunning:
        if (!m_instance->error().isEmpty())
            qWarning("Korvalen: %s", qPrintable(m_instance->error()));
        return 0;
    case SingleInstance::Unanswered:
        // A copy that holds the lock but never answers (hung, or another user's in a shared
        // folder) would leave the user without an alarm clock. The settings file is replaced
        // whole by each save, so two copies cannot leave it torn.
        qWarning("Korvalen: starting beside it: %s", qPrintable(m_instance->error()));
        break;
    case SingleInstance::Unguarded:
        // An alarm clock that refuses to run wakes nobody: run, even if a second copy might.
        qWarning("Korvalen: cannot make sure that no other copy runs in this folder: %s",
                 qPrintable(m_instance->error()));
        break;
    }
    return std::nullopt;
}

void CAlarmApp::installTranslations()
{
    // The whole interface is Japanese, Qt's own buttons and dialogs included.
    if (m_qtTranslator.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&m_qtTranslator);
}

void CAlarmApp::measureWindowFontsAhead()
{
    // The font library's own set-up first, which began before the application object did.
    m_windowFonts = std::make_unique<MainWindowFontsAhead>([this] { m_fontSetUp.wait(); });
}

void CAlarmApp::makeServices()
{
    // The settings file lies in the working directory as it is now, wherever it moves later.
    m_config = std::make_unique<CAlarmConfig>(IniLocation(QFile::encodeName(QDir::currentPath()).toStdString()));
    m_media = std::make_unique<MediaServices>(m_platform.makeModuleLoader(), m_platform.makeClientSoundPlayers());
    // Reaches the system bus only once the window is shown.
    m_power = m_platform.makePowerBackend();
    m_shell = m_platform.makeShellOpen();
    m_autostart = m_platform.makeAutostart();
    // Reaches the session bus only once an alarm rings.
    m_desktopAlarm = m_platform.makeDesktopAlarm();
}

AlarmServices CAlarmApp::windowServices(VolumeRunner& volumeRunner) const
{
    return AlarmServices{
        .engine =
            {
                .config = *m_config,
                .clock = SystemClock::instance(),
                .volume = m_media->volume(),
                .players = m_media->players(),
                .volumeRunner = volumeRunner,
                .shell = *m_shell,
                .media = m_media.get(),
                .power = m_power.get(),
            },
        .autostart = *m_autostart,
        .desktopAlarm = m_desktopAlarm.get(),
    };
}

void CAlarmApp::answerLaterStarts(CAlarmDlg& dialog)
{
    if ((m_claim == SingleInstance::First || m_claim == SingleInstance::Unanswered) && !m_instance->listen())
        qWarning("Korvalen: a later start here cannot bring this window forward: %s", qPrintable(m_instance->error()));
    QObject::connect(m_instance.get(), &SingleInstance::showRequested, &dialog, [&dialog] {
        dialog.setWindowState((dialog.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        dialog.show();
        dialog.raise();
        dialog.activateWindow();
    });
}

std::unique_ptr<ShutdownWatcher> CAlarmApp::watchShutdown(CAlarmDlg& dialog)
{
    std::unique_ptr<ShutdownWatcher> watcher = m_platform.makeShutdownWatcher();
    QObject::connect(watcher.get(), &ShutdownWatcher::shutdownRequested, &dialog, [&dialog] {
        dialog.SaveForShutdown();
        QCoreApplication::exit(0);
    });
    return watcher;
}

int CAlarmApp::runWindow()
{
    {
        // The sound server's calls leave the window's thread; the worker ends before the mixer goes.
        ThreadVolumeRunner volumeWorker;
        CAlarmDlg dialog(windowServices(volumeWorker), m_windowFonts->source());
        StartupSequence startup(dialog);
        if (m_claim == SingleInstance::Unanswered)
            dialog.OnOtherCopyUnanswered();
        // Later starts are answered once the window is on screen; they keep trying meanwhile.
        startup.thenRun("instance socket", [this, &dialog] { answerLaterStarts(dialog); });
        startup.thenRun("idle memory released", [this] { m_tuning.releaseIdleMemory(); });
        const std::unique_ptr<ShutdownWatcher> watcher = watchShutdown(dialog);
        // The first paint loads the window's fonts on this thread. The font library's set-up
        // is almost always done by now; joined, this thread does not start one of its own.
        m_fontSetUp.wait();
        startup.show();
        dialog.DoModal();
    }
    // Everything is saved by now. A player thread stuck in the media framework must not
    // keep the program alive, nor take it down with it while the rest is torn down.
    if (!m_media->shutdown()) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}
