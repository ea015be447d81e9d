// SPDX-License-Identifier: MIT
// Looking up the files delivered with the program.
#include "base/DeliveredFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QStringList deliveredFileCandidates(const QString& name)
{
    QStringList candidates{QDir::current().absoluteFilePath(name)};
    // Without an application object there is no executable directory to ask for.
    if (QCoreApplication::instance()) {
        const QDir exeDir(QCoreApplication::applicationDirPath());
        candidates << exeDir.absoluteFilePath(name);
        // Installed under any prefix: <prefix>/bin/korvalen and <prefix>/share/korvalen.
        candidates << QDir::cleanPath(exeDir.absoluteFilePath(QStringLiteral("../share/korvalen/") + name));
    }
    // The prefix chosen when the program was configured, for an executable moved elsewhere.
    const QString configured = QDir(QStringLiteral(KORVALEN_DATA_DIR)).absoluteFilePath(name);
    if (!candidates.contains(configured))
        candidates << configured;
    return candidates;
}

QString findDeliveredFile(const QString& name)
{
    for (const QString& candidate : deliveredFileCandidates(name)) {
        const QFileInfo info(candidate);
        if (info.exists() && !info.isDir())
            return candidate;
    }
    return QString();
}
