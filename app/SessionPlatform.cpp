// Which Qt platform the program asks for on the user's session.
#include "app/SessionPlatform.h"

#include <QtGlobal>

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

void choosePlatformForSession()
{
    const SessionEnvironment session{qEnvironmentVariableIsSet("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"),
                                     qgetenv("XDG_SESSION_TYPE"), qgetenv("DISPLAY")};
    const QByteArray platform = platformForSession(session);
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}
