// SPDX-License-Identifier: MIT
// Start-up marks: with KORVALEN_STARTUP_TRACE=1 in the environment, one line on standard error
// for each step from the process's start to the window on screen and the work done after it,
// with the time since the process started and since the mark before. Otherwise nothing.
#pragma once

namespace StartupTrace {

// At the top of main, before anything else.
void begin();
// How long the process has run by now, as the system reports it (once the platform exists);
// negative when unknown. Marks count from the process's start, or from begin() without it.
void setProcessAge(double msecs);
// One step done; phase is a short English text.
void mark(const char* phase);

} // namespace StartupTrace
