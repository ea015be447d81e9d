// SPDX-License-Identifier: MIT
// The XDG configuration folder, as the environment names it.
#include "platform/linux/XdgConfig.h"

#include <QDir>

QString ConfigHome()
{
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    return QDir::homePath() + QStringLiteral("/.config");
}
