// SPDX-License-Identifier: MIT
// Korvalen's own settings folder, made private to its owner when it is created.
#include "platform/linux/XdgSettingsFolder.h"

#include "platform/linux/XdgConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include <sys/stat.h>

QString XdgSettingsFolder::path() const
{
    return QDir::cleanPath(QDir(ConfigHome()).filePath(QStringLiteral("korvalen")));
}

bool XdgSettingsFolder::enter(QString& error)
{
    const QString folder = path();
    const QByteArray encoded = QFile::encodeName(folder);
    if (!QFileInfo(folder).isDir()) {
        // The parent (~/.config) may be missing too; it gets the usual permissions, the
        // settings folder its owner's alone.
        const QString parent = QFileInfo(folder).path();
        if (!QDir().mkpath(parent) || (::mkdir(encoded.constData(), 0700) != 0 && !QFileInfo(folder).isDir())) {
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
