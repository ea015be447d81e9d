// SPDX-License-Identifier: MIT
// Which Qt platform the program asks for on the user's session, and whether one can show a window there.
#include "platform/linux/LinuxSessionPlatform.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QtGlobal>

#include <cstring>

namespace {

// The platforms Qt tries, in its order: the one chosen on the command line or in
// QT_QPA_PLATFORM (a list separated by ";", each maybe with ":options"), or else its own
// choice between Wayland and X11.
QList<QByteArray> platformsTried(const SessionEnvironment& session)
{
    const QByteArray chosen =
        !session.platformArgument.isEmpty() ? session.platformArgument : session.qtPlatform.trimmed();
    QList<QByteArray> platforms;
    for (const QByteArray& entry : chosen.split(';')) {
        const QByteArray name = entry.split(':').constFirst().trimmed();
        if (!name.isEmpty())
            platforms.append(name);
    }
    if (!platforms.isEmpty())
        return platforms;
    if (!session.waylandDisplay.isEmpty() || session.sessionType == "wayland")
        platforms.append(QByteArrayLiteral("wayland"));
    platforms.append(QByteArrayLiteral("xcb"));
    return platforms;
}

// The last "-platform name" (or "--platform name") on the command line, as Qt reads it.
QByteArray platformArgument(int argc, const char* const* argv)
{
    QByteArray platform;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            platform = argv[++i];
    }
    return platform;
}

// This process's environment.
SessionEnvironment currentSession()
{
    SessionEnvironment session;
    session.qtPlatformSet = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    session.qtPlatform = qgetenv("QT_QPA_PLATFORM");
    session.waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    session.waylandSocket = qgetenv("WAYLAND_SOCKET");
    session.sessionType = qgetenv("XDG_SESSION_TYPE");
    session.x11Display = qgetenv("DISPLAY");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    session.defaultWaylandSocket =
        QDir::isAbsolutePath(runtime) && QFileInfo::exists(runtime + QStringLiteral("/wayland-0"));
    return session;
}

} // namespace

QByteArray platformForSession(const SessionEnvironment& session)
{
    if (session.qtPlatformSet)
        return QByteArray();
    const bool wayland = !session.waylandDisplay.isEmpty() || session.sessionType == "wayland";
    // Without an X server (no XWayland) the X11 platform could not start at all.
    if (!wayland || session.x11Display.isEmpty())
        return QByteArray();
    return QByteArrayLiteral("xcb");
}

void LinuxSessionPlatform::choosePlatform()
{
    const SessionEnvironment session = currentSession();
    const QByteArray platform = platformForSession(session);
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

bool sessionCanShowWindows(const SessionEnvironment& session)
{
    for (const QByteArray& platform : platformsTried(session)) {
        if (platform == "xcb") {
            if (!session.x11Display.isEmpty())
                return true;
        } else if (platform.startsWith("wayland")) {
            // Without WAYLAND_DISPLAY the client library looks for the default socket.
            if (!session.waylandDisplay.isEmpty() || !session.waylandSocket.isEmpty() || session.defaultWaylandSocket)
                return true;
        } else {
            return true; // offscreen, minimal, linuxfb, eglfs, vnc...: no display server needed
        }
    }
    return false;
}

bool LinuxSessionPlatform::canShowWindows(int argc, const char* const* argv)
{
    SessionEnvironment session = currentSession();
    session.platformArgument = platformArgument(argc, argv);
    return sessionCanShowWindows(session);
}
