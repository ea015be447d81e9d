// SPDX-License-Identifier: MIT
// Which Qt platform the program asks for on an X11 or Wayland session. The main window places
// itself, is dragged by its client area and stays above other windows; a Wayland client
// may do none of these, so on a Wayland session with XWayland the X11 platform is used,
// unless the user has chosen a platform in QT_QPA_PLATFORM.
#pragma once

#include "platform/SessionPlatform.h"

#include <QByteArray>

#include <functional>

struct SessionEnvironment {
    bool qtPlatformSet = false;    // QT_QPA_PLATFORM is set, even to an empty text
    QByteArray waylandDisplay;     // WAYLAND_DISPLAY
    QByteArray sessionType;        // XDG_SESSION_TYPE
    QByteArray x11Display;         // DISPLAY
    QByteArray qtPlatform{};       // QT_QPA_PLATFORM: "offscreen", "wayland;xcb", "xcb:option=1"...
    QByteArray platformArgument{}; // the command line's -platform, which overrides QT_QPA_PLATFORM
    QByteArray waylandSocket{};    // WAYLAND_SOCKET, a connection handed down by the compositor
};

// Whether the display servers that a session names take connections: asked only of those
// that Qt would try, since a connection to an X socket may start an X server on demand.
struct DisplayServers {
    // The X server that a DISPLAY names.
    std::function<bool(const QByteArray& display)> x11Answers;
    // The Wayland compositor that a WAYLAND_DISPLAY names; empty: the default one, wayland-0.
    std::function<bool(const QByteArray& waylandDisplay)> waylandAnswers;
};

// The platform to put into QT_QPA_PLATFORM ("xcb"), or an empty text to leave it alone.
QByteArray platformForSession(const SessionEnvironment& session);

// Whether Qt can show a window on this session: false only when every platform it would try
// is a display server's (X11, Wayland) and none of those servers can be reached. Without one,
// making the application object would abort the process with a core dump.
bool sessionCanShowWindows(const SessionEnvironment& session, const DisplayServers& servers);

// Whether the X server that display names takes a connection, found as X11's client library
// finds it: ":0" and "unix:0.1" on this machine's X socket, "localhost:10.0" (as ssh forwards
// it) over TCP. False only when nothing takes the connection, or when the library could not
// read the name; a form it reads in ways not checked here ("tcp/host:0", a socket's path)
// counts as answering, for Qt to try.
bool x11ServerAnswers(const QByteArray& display);
// Whether a Wayland compositor takes a connection on the socket that waylandDisplay names, found
// as Wayland's client library finds it: a path, or a name in runtimeDir (XDG_RUNTIME_DIR);
// empty: wayland-0.
bool waylandCompositorAnswers(const QByteArray& waylandDisplay, const QByteArray& runtimeDir);

// The same for this process's environment and command line.
class LinuxSessionPlatform final : public SessionPlatform {
public:
    // Sets QT_QPA_PLATFORM as platformForSession decides.
    void choosePlatform() override;
    // Reads the environment as choosePlatform left it, and connects to the display servers
    // that Qt would try.
    bool canShowWindows(int argc, const char* const* argv) override;
};
