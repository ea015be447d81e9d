// Korvalen's own settings folder.
#include "app/SettingsFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include <sys/stat.h>

QString SettingsFolderFrom(const QByteArray& xdgConfigHome, const QString& home)
{
    const QString configHome = QFile::decodeName(xdgConfigHome);
    // The base directory specification: a relative path in the variable is invalid and ignored.
    const QString base = QDir::isAbsolutePath(configHome) ? configHome : QDir(home).filePath(QStringLiteral(".config"));
    return QDir::cleanPath(QDir(base).filePath(QStringLiteral("korvalen")));
}

QString SettingsFolder()
{
    return SettingsFolderFrom(qgetenv("XDG_CONFIG_HOME"), QDir::homePath());
}

bool EnterSettingsFolder(QString& error)
{
    const QString folder = SettingsFolder();
    const QByteArray path = QFile::encodeName(folder);
    if (!QFileInfo(folder).isDir()) {
        // The parent (~/.config) may be missing too; it gets the usual permissions, the
        // settings folder its owner's alone.
        const QString parent = QFileInfo(folder).path();
        if (!QDir().mkpath(parent) || (::mkdir(path.constData(), 0700) != 0 && !QFileInfo(folder).isDir())) {
            error = QStringLiteral("cannot create the settings folder %1").arg(folder);
            return false;
        }
    }
    if (!QDir::setCurrent(folder)) {
        error = QStringLiteral("cannot enter the settings folder %1").arg(folder);
        return false;
    }
    return true;
}
