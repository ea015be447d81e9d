// Korvalen's own settings folder.
#include "app/SettingsFolder.h"

#include "base/XdgConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include <sys/stat.h>

QString SettingsFolder()
{
    return QDir::cleanPath(QDir(ConfigHome()).filePath(QStringLiteral("korvalen")));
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
