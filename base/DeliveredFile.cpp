// Looking up the files delivered with the program.
#include "base/DeliveredFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QStringList deliveredFileCandidates(const QString& name)
{
    QStringList candidates{QDir::current().absoluteFilePath(name)};
    // Without an application object there is no executable directory to ask for.
    if (QCoreApplication::instance())
        candidates << QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(name);
    candidates << QDir(QStringLiteral(KORVALEN_DATA_DIR)).absoluteFilePath(name);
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
