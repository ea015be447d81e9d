// SPDX-License-Identifier: MIT
// The XDG configuration folder, as the environment names it.
#include "platform/linux/XdgConfig.h"

#include <QDir>

namespace {

QString XdgHome(const char* variable, const QString& underHome)
{
    const QString configured = qEnvironmentVariable(variable);
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    return QDir::homePath() + QLatin1Char('/') + underHome;
}

} // namespace

QString ConfigHome()
{
    return XdgHome("XDG_CONFIG_HOME", QStringLiteral(".config"));
}
