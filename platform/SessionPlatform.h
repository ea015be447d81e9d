// SPDX-License-Identifier: MIT
// The user's graphical session, settled before the application object is made: which of Qt's
// platforms the program asks for there, and whether any window can be shown at all.
#pragma once

class SessionPlatform {
public:
    virtual ~SessionPlatform() = default;

    // Chooses Qt's platform for this session, unless the user has chosen one.
    virtual void choosePlatform() = 0;
    // Whether the application object can be made: without a reachable display Qt would abort
    // the process, leaving a core dump behind. argv: the command line, which may name a platform.
    virtual bool canShowWindows(int argc, const char* const* argv) = 0;
};
