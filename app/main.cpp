// SPDX-License-Identifier: MIT
// The program's entry: the command line's printed answers and the session's display are settled
// before the application object, which needs a display, is made.
#include "app/AlarmApp.h"
#include "app/CommandLine.h"
#include "app/StartupTrace.h"
#include "platform/Platform.h"
#include "platform/ProcessTuning.h"
#include "platform/SessionPlatform.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    StartupTrace::begin();
    // --help and --version work in a terminal without a display, over ssh or in a package check.
    if (const std::optional<int> answered = AnswerCommandLineWithoutWindow(argc, argv))
        return *answered;
    // The system's implementations of every service the program takes from it.
    const std::unique_ptr<Platform> platform = makePlatform();
    const std::unique_ptr<ProcessTuning> tuning = makeProcessTuning();
    tuning->limitHeapGrowth();
    StartupTrace::setProcessAge(tuning->msecsSinceProcessStart());
    const std::unique_ptr<SessionPlatform> session = platform->makeSessionPlatform();
    // Before the application object picks its platform.
    session->choosePlatform();
    // Without a display, or with one whose server has gone (a DISPLAY kept from an ended ssh
    // login, in tmux), Qt would abort the process, leaving a core dump behind.
    if (!session->canShowWindows(argc, argv)) {
        // A wrong option is told first, as it is with a display.
        if (const std::optional<int> refused = RefuseWrongCommandLineWithoutWindow(argc, argv))
            return *refused;
        std::fputs("korvalen: needs a graphical session (an X11 or Wayland display); none is reachable here\n", stderr);
        return EXIT_FAILURE;
    }
    // While the application object connects to the display.
    const std::unique_ptr<BackgroundWork> fontSetUp = tuning->startFontSetUp();
    CAlarmApp app(argc, argv, *platform, *tuning, *fontSetUp);
    return app.InitInstance();
}
