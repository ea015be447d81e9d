// SPDX-License-Identifier: MIT
// Which Qt platform the program asks for on the user's session, and whether one can show a window there.
#include "platform/linux/LinuxSessionPlatform.h"

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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
    return session;
}

// Whether a stream socket at the address takes a connection. A socket that cannot be made says
// nothing of the server: that counts as answering, for Qt to try.
bool acceptsConnection(const sockaddr* address, socklen_t length)
{
    const int socket = ::socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return true;
    const bool connected = ::connect(socket, address, length) == 0;
    ::close(socket);
    return connected;
}

// Whether something listens on the local socket at path; abstract: in the abstract namespace.
bool localSocketAnswers(const QByteArray& path, bool abstract)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    // A path that does not fit is one the client libraries cannot reach either.
    if (path.isEmpty() || offset + static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path + offset, path.constData(), static_cast<std::size_t>(path.size()));
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    return acceptsConnection(reinterpret_cast<const sockaddr*>(&address), length);
}

bool isDigits(const QByteArray& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether any address of host takes a TCP connection on port.
bool tcpServerAnswers(const QByteArray& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    if (::getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &addresses) != 0)
        return false;
    bool answers = false;
    for (const addrinfo* address = addresses; address && !answers; address = address->ai_next)
        answers = acceptsConnection(address->ai_addr, address->ai_addrlen);
    ::freeaddrinfo(addresses);
    return answers;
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

bool sessionCanShowWindows(const SessionEnvironment& session, const DisplayServers& servers)
{
    for (const QByteArray& platform : platformsTried(session)) {
        if (platform == "xcb") {
            if (!session.x11Display.isEmpty() && servers.x11Answers(session.x11Display))
                return true;
        } else if (platform.startsWith("wayland")) {
            // Without WAYLAND_DISPLAY the client library looks for the default socket.
            if (!session.waylandSocket.isEmpty() || servers.waylandAnswers(session.waylandDisplay))
                return true;
        } else {
            return true; // offscreen, minimal, linuxfb, eglfs, vnc...: no display server needed
        }
    }
    return false;
}

bool x11ServerAnswers(const QByteArray& display)
{
    // [protocol/]host:number[.screen]; a slash is a protocol or a socket's path.
    if (display.contains('/'))
        return true;
    const qsizetype colon = display.lastIndexOf(':');
    if (colon < 0)
        return false;
    QByteArray host = display.left(colon);
    const QByteArray rest = display.mid(colon + 1);
    const qsizetype dot = rest.indexOf('.');
    const QByteArray numberText = dot < 0 ? rest : rest.left(dot);
    if (!isDigits(numberText) || (dot >= 0 && !isDigits(rest.mid(dot + 1))))
        return false;
    bool isNumber = false;
    const int number = numberText.toInt(&isNumber);
    if (!isNumber)
        return true;
    if (host.isEmpty() || host == "unix") {
        const QByteArray socket = "/tmp/.X11-unix/X" + QByteArray::number(number);
        return localSocketAnswers(socket, true) || localSocketAnswers(socket, false);
    }
    if (host.startsWith('[') && host.endsWith(']'))
        host = host.mid(1, host.size() - 2);
    else if (host.contains(':'))
        return true; // an IPv6 address without brackets, or DECnet's "node::0"
    return tcpServerAnswers(host, 6000 + number);
}

bool waylandCompositorAnswers(const QByteArray& waylandDisplay, const QByteArray& runtimeDir)
{
    const QByteArray name = waylandDisplay.isEmpty() ? QByteArrayLiteral("wayland-0") : waylandDisplay;
    if (name.startsWith('/'))
        return localSocketAnswers(name, false);
    if (!runtimeDir.startsWith('/'))
        return false;
    return localSocketAnswers(runtimeDir + '/' + name, false);
}

bool LinuxSessionPlatform::canShowWindows(int argc, const char* const* argv)
{
    SessionEnvironment session = currentSession();
    session.platformArgument = platformArgument(argc, argv);
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    const DisplayServers servers{
        &x11ServerAnswers,
        [&runtimeDir](const QByteArray& waylandDisplay) {
            return waylandCompositorAnswers(waylandDisplay, runtimeDir);
        },
    };
    return sessionCanShowWindows(session, servers);
}
