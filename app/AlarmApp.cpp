#include "app/AlarmApp.h"

#include "app/AlarmDlg.h"
#include "app/CommandLine.h"
#include "app/SettingsFolder.h"
#include "app/ShutdownWatcher.h"
#include "app/SingleInstance.h"
#include "audio/MediaServices.h"
#include "audio/VolumeRunner.h"
#include "base/Clock.h"
#include "config/AlarmConfig.h"
#include "power/LogindPowerBackend.h"
#include "ui/Fonts.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

CAlarmApp::CAlarmApp(int& argc, char** argv)
    : m_app(argc, argv)
{
    SetApplicationIdentity();
    // The desktop entry's id: the desktop matches the window to its entry and icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.korvalen"));
    QApplication::setQuitOnLastWindowClosed(false);
}

CAlarmApp::~CAlarmApp() = default;

int CAlarmApp::InitInstance()
{
    // Before anything reads the settings: they are in the working directory.
    KorvalenCommandLine commandLine;
    commandLine.parser().process(m_app);
    if (commandLine.parser().isSet(commandLine.settingsFolder())) {
        QString error;
        if (!EnterSettingsFolder(error)) {
            std::fprintf(stderr, "korvalen: %s\n", qPrintable(error));
            return 1;
        }
    }

    // The settings folder is the working directory by now; nothing has been read or written
    // in it yet. A copy already running there is shown instead, and this one ends at once;
    // beside a copy that does not answer, this one runs.
    SingleInstance instance(QDir::currentPath());
    const SingleInstance::Claim claim = instance.claim();
    switch (claim) {
    case SingleInstance::First:
        if (!instance.error().isEmpty())
            qWarning("Korvalen: a later start here cannot bring this window forward: %s", qPrintable(instance.error()));
        break;
    case SingleInstance::AlreadyRunning:
        if (!instance.error().isEmpty())
            qWarning("Korvalen: %s", qPrintable(instance.error()));
        return 0;
    case SingleInstance::Unanswered:
        // A copy that holds the lock but never answers (hung, or another user's in a shared
        // folder) would leave the user without an alarm clock. The settings file is replaced
        // whole by each save, so two copies cannot leave it torn.
        qWarning("Korvalen: starting beside it: %s", qPrintable(instance.error()));
        break;
    case SingleInstance::Unguarded:
        // An alarm clock that refuses to run wakes nobody: run, even if a second copy might.
        qWarning("Korvalen: cannot make sure that no other copy runs in this folder: %s", qPrintable(instance.error()));
        break;
    }

    // The whole interface is Japanese, Qt's own buttons and dialogs included.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    InstallFontSubstitutions();

    // The settings file lies in the working directory as it is now, wherever it moves later.
    CAlarmConfig config(IniLocation(QFile::encodeName(QDir::currentPath()).toStdString()));
    MediaServices media;
    // Reaches the system bus only once the window is shown.
    LogindPowerBackend power;
    {
        // The sound server's calls leave the window's thread; the worker ends before the mixer goes.
        ThreadVolumeRunner volumeWorker;
        CAlarmDlg dialog(AlarmServices{config,
                                       SystemClock::instance(),
                                       media.volume(),
                                       media.players(),
                                       {},
                                       volumeWorker,
                                       &media,
                                       ProcessShellOpen::shared(),
                                       &power});
        if (claim == SingleInstance::Unanswered)
            dialog.OnOtherCopyUnanswered();
        QObject::connect(&instance, &SingleInstance::showRequested, &dialog, [&dialog] {
            dialog.setWindowState((dialog.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
            dialog.show();
            dialog.raise();
            dialog.activateWindow();
        });
        ShutdownWatcher watcher;
        QObject::connect(&watcher, &ShutdownWatcher::shutdownRequested, &dialog, [&dialog] {
            dialog.SaveForShutdown();
            QCoreApplication::exit(0);
        });
        dialog.DoModal();
    }
    // Everything is saved by now. A player thread stuck in the media framework must not
    // keep the program alive, nor take it down with it while the rest is torn down.
    if (!media.shutdown()) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}
