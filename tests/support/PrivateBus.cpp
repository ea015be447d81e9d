// SPDX-License-Identifier: MIT
// Starts a private dbus-daemon and reads the address it listens on.
#include "support/PrivateBus.h"

#include <QDeadlineTimer>
#include <QFile>

// Gets a bus in three steps: write the configuration, start the daemon, read the one line it
// prints. Each step that fails returns an empty string at once with the reason in error. The
// process stays the caller's to stop, even after a failure.
QString StartPrivateBus(QProcess& daemon, const QTemporaryDir& folder, const QString& configName,
                        const char* configText, int startMs, QString& error)
{
    const QString configPath = folder.filePath(configName);
    QFile config(configPath);
    if (!folder.isValid() || !config.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("cannot write the bus configuration");
        return {};
    }
    config.write(QString::fromUtf8(configText).arg(folder.filePath(QStringLiteral("bus_socket"))).toUtf8());
    // Closing flushes the text to disk before the daemon reads it.
    config.close();

    daemon.setProcessChannelMode(QProcess::SeparateChannels);
    daemon.start(
        QStringLiteral("dbus-daemon"),
        {QStringLiteral("--config-file=") + configPath, QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!daemon.waitForStarted(startMs)) {
        error = QStringLiteral("dbus-daemon did not start: ") + daemon.errorString();
        return {};
    }
    // The bound starts anew here, so with startMs at 5000 the whole call can take about 10
    // seconds.
    const QDeadlineTimer deadline(startMs);
    // Waits in slices of 100 ms, so that a daemon that has exited ends the loop long before the
    // deadline.
    while (!daemon.canReadLine() && !deadline.hasExpired() && daemon.state() == QProcess::Running)
        daemon.waitForReadyRead(100);
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    if (address.isEmpty() || !address.contains(folder.path())) {
        error = QStringLiteral("dbus-daemon gave no address of its own: ") + address;
        return {};
    }
    return address;
}
