// SPDX-License-Identifier: MIT
// Which Qt platform the program asks for on an X11 or Wayland session. The main window places
// itself, is dragged by its client area and stays above other windows; a Wayland client
// may do none of these, so on a Wayland session with XWayland the X11 platform is used,
// unless the user has chosen a platform in QT_QPA_PLATFORM.
#pragma once

#include "platform/SessionPlatform.h"

#include <QByteArray>

struct SessionEnvironment {
    bool qtPlatformSet = false;        // QT_QPA_PLATFORM is set, even to an empty text
    QByteArray waylandDisplay;         // WAYLAND_DISPLAY
    QByteArray sessionType;            // XDG_SESSION_TYPE
    QByteArray x11Display;             // DISPLAY
    QByteArray qtPlatform{};           // QT_QPA_PLATFORM: "offscreen", "wayland;xcb", "xcb:option=1"...
    QByteArray platformArgument{};     // the command line's -platform, which overrides QT_QPA_PLATFORM
    QByteArray waylandSocket{};        // WAYLAND_SOCKET, a connection handed down by the compositor
    bool defaultWaylandSocket = false; // $XDG_RUNTIME_DIR/wayland-0 exists
};

// The platform to put into QT_QPA_PLATFORM ("xcb"), or an empty text to leave it alone.
QByteArray platformForSession(const SessionEnvironment& session);

// Whether Qt can show a window on this session: false only when every platform it would try
// is a display server's (X11, Wayland) and none of those servers can be reached. Without one,
// making the application object would abort the process with a core dump.
bool sessionCanShowWindows(const SessionEnvironment& session);

// The same for this process's environment and command line.
class LinuxSessionPlatform final : public SessionPlatform {
public:
    // Sets QT_QPA_PLATFORM as platformForSession decides.
    void choosePlatform() override;
    // Reads the environment as choosePlatform left it.
    bool canShowWindows(int argc, const char* const* argv) override;
};
