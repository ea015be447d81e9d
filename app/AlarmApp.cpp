#include "app/AlarmApp.h"

#include "app/AlarmDlg.h"
#include "app/ShutdownWatcher.h"
#include "audio/MediaServices.h"
#include "audio/VolumeRunner.h"
#include "base/Clock.h"
#include "config/AlarmConfig.h"
#include "ui/Fonts.h"

#include <QLibraryInfo>
#include <QTranslator>

CAlarmApp::CAlarmApp(int& argc, char** argv)
    : m_app(argc, argv)
{
    QApplication::setApplicationName(QStringLiteral("Korvalen"));
    QApplication::setQuitOnLastWindowClosed(false);
}

CAlarmApp::~CAlarmApp() = default;

int CAlarmApp::InitInstance()
{
    // The whole interface is Japanese, Qt's own buttons and dialogs included.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    InstallFontSubstitutions();

    MediaServices media;
    // The sound server's calls leave the window's thread; the worker ends before the mixer goes.
    ThreadVolumeRunner volumeWorker;
    CAlarmDlg dialog(AlarmServices{theConfig, SystemClock::instance(), media.volume(), media.players(), {}, volumeWorker});
    ShutdownWatcher watcher;
    QObject::connect(&watcher, &ShutdownWatcher::shutdownRequested, &dialog, [&dialog] {
        dialog.SaveForShutdown();
        QCoreApplication::exit(0);
    });
    dialog.DoModal();
    return 0;
}
