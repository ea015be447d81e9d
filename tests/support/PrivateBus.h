// SPDX-License-Identifier: MIT
// A bus daemon of the test's own, on a socket in the test's own folder.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Writes configText (its %1: the socket's path) as configName into folder, starts dbus-daemon
// with it in daemon and returns the address the daemon prints. Empty, with why in error, when
// it did not start or named an address outside folder.
QString StartPrivateBus(QProcess& daemon, const QTemporaryDir& folder, const QString& configName,
                        const char* configText, int startMs, QString& error);
