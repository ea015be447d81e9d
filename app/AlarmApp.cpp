#include "app/AlarmApp.h"

#include "app/AlarmDlg.h"
#include "app/ShutdownWatcher.h"
#include "app/SingleInstance.h"
#include "audio/MediaServices.h"
#include "audio/VolumeRunner.h"
#include "base/Clock.h"
#include "config/AlarmConfig.h"
#include "power/LogindPowerBackend.h"
#include "ui/Fonts.h"

#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

CAlarmApp::CAlarmApp(int& argc, char** argv)
    : m_app(argc, argv)
{
    QApplication::setApplicationName(QStringLiteral("Korvalen"));
    QApplication::setQuitOnLastWindowClosed(false);
}

CAlarmApp::~CAlarmApp() = default;

int CAlarmApp::InitInstance()
{
    // The settings folder is the working directory by now; nothing has been read or written
    // in it yet. A copy already running there is shown instead, and this one ends at once.
    SingleInstance instance(QDir::currentPath());
    switch (instance.claim()) {
    case SingleInstance::First:
        if (!instance.error().isEmpty())
            qWarning("Korvalen: a later start here cannot bring this window forward: %s", qPrintable(instance.error()));
        break;
    case SingleInstance::AlreadyRunning:
        if (!instance.error().isEmpty())
            qWarning("Korvalen: %s", qPrintable(instance.error()));
        return 0;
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

    MediaServices media;
    // Reaches the system bus only when the power-saving mode is first used.
    LogindPowerBackend power;
    {
        // The sound server's calls leave the window's thread; the worker ends before the mixer goes.
        ThreadVolumeRunner volumeWorker;
        CAlarmDlg dialog(AlarmServices{theConfig,
                                       SystemClock::instance(),
                                       media.volume(),
                                       media.players(),
                                       {},
                                       volumeWorker,
                                       &media,
                                       ProcessShellOpen::shared(),
                                       &power});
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
