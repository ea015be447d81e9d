// SPDX-License-Identifier: MIT
// How this process spends its start and its idle hours: its heap, the font library's set-up
// ahead of the window, the memory the first paint leaves behind, and its age for the start-up
// marks. None of it changes what the program does; each system's folder beside
// platform/linux/ defines the factory, as it does makePlatform().
#pragma once

#include <memory>

// Work begun on a thread of its own; ends before its object does.
class BackgroundWork {
public:
    virtual ~BackgroundWork() = default;
    // Returns once the work is done; any thread may call it, more than once.
    virtual void wait() = 0;
};

class ProcessTuning {
public:
    virtual ~ProcessTuning() = default;

    // Before any thread starts: the heap's one policy. Every player and the media framework's
    // pipelines run on short-lived threads; left to itself, the allocator gives such threads
    // heaps of their own and keeps freed blocks of a size it has once seen, so the process's
    // memory grew with each alarm, and with each big settings file read.
    virtual void limitHeapGrowth() = 0;
    // Before the application object, once limitHeapGrowth has run: begins reading the
    // system's font configuration on a thread of its own, while the application object
    // connects to the display. Whatever measures the first font waits for it first; the font
    // library would otherwise read it itself, on the thread that asked, before the window
    // can be placed.
    virtual std::unique_ptr<BackgroundWork> startFontSetUp() = 0;
    // Once the window is painted: gives back the memory that its first paint needed and the
    // idle window does not (the pages of the font files read for it, which come back unseen
    // when a glyph not drawn before is needed). Changes nothing the program sees; only the
    // window's thread may call it.
    virtual void releaseIdleMemory() = 0;
    // How long this process has run, as far as the system can tell (start-up marks); negative
    // when it cannot.
    virtual double msecsSinceProcessStart() const = 0;
};

// This system's tuning; defined in the folder that platform/CMakeLists.txt chose.
std::unique_ptr<ProcessTuning> makeProcessTuning();
