// SPDX-License-Identifier: MIT
// The start-up marks on standard error, timed by the monotonic clock from the top of main.
#include "app/StartupTrace.h"

#include <QElapsedTimer>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>

namespace {

struct Trace {
    bool enabled = false;
    QElapsedTimer sinceBegin;
    double offset = 0;   // the process's age at begin()
    double lastMark = 0; // since the process's start
};

Trace& trace()
{
    static Trace t;
    return t;
}

} // namespace

namespace StartupTrace {

void begin()
{
    Trace& t = trace();
    t.enabled = qEnvironmentVariableIntValue("KORVALEN_STARTUP_TRACE") != 0;
    if (t.enabled)
        t.sinceBegin.start();
}

void setProcessAge(double msecs)
{
    Trace& t = trace();
    if (!t.enabled || msecs < 0)
        return;
    // Loading the program and its libraries comes before main.
    t.offset = std::max(0.0, msecs - static_cast<double>(t.sinceBegin.nsecsElapsed()) / 1e6);
    t.lastMark = t.offset;
    std::fprintf(stderr, "korvalen start-up: %-24s %8.1f ms %+8.1f ms\n", "main", t.offset, t.offset);
}

void mark(const char* phase)
{
    Trace& t = trace();
    if (!t.enabled)
        return;
    const double now = t.offset + static_cast<double>(t.sinceBegin.nsecsElapsed()) / 1e6;
    std::fprintf(stderr, "korvalen start-up: %-24s %8.1f ms %+8.1f ms\n", phase, now, now - t.lastMark);
    t.lastMark = now;
}

} // namespace StartupTrace
