// SPDX-License-Identifier: MIT
// What the main window measures in its fonts before it can be shown: the dialog units that
// place its controls and the pixel sizes of its display fonts. Each costs font loads, so the
// application has them measured on a thread of its own while the window's controls are made.
#pragma once

#include "ui/DialogBuilder.h"

#include <QString>
#include <QThread>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

// The weight of the display face wherever the window uses it.
inline constexpr int kDisplayWeight = 700;

struct MainWindowFonts {
    DialogUnits units;
    // Pixel sizes of the display face (0: its default size).
    int clockPx = 0;
    int alarmTimePx = 0;
    int alarmLabelPx = 0;
    int suspendLabelPx = 0;
    int mediumPx = 0; // SNOOZE, STOP
    int smallPx = 0;  // the suspend countdown

    bool operator==(const MainWindowFonts&) const = default;
};

// Measures them; on any thread once the application object exists.
MainWindowFonts MeasureMainWindowFonts();

// How the window gets them: called on the window's thread, at most a few times, each time the
// same measures.
using MainWindowFontsSource = std::function<const MainWindowFonts&()>;

// Measured on first use, on the caller's thread.
MainWindowFontsSource MeasureMainWindowFontsWhenAsked();

// Measured on a thread of its own from construction on, once `before` (the system's font set-up,
// begun on another thread) has returned. The source waits for the measures; so does the
// destructor, if they were never asked for.
class MainWindowFontsAhead {
public:
    explicit MainWindowFontsAhead(std::function<void()> before = {});
    ~MainWindowFontsAhead();
    MainWindowFontsAhead(const MainWindowFontsAhead&) = delete;
    MainWindowFontsAhead& operator=(const MainWindowFontsAhead&) = delete;

    MainWindowFontsSource source();

private:
    const MainWindowFonts& get();

    std::optional<MainWindowFonts> m_fonts;
    std::exception_ptr m_failure; // a fault of the template, thrown again where it is asked for
    std::unique_ptr<QThread> m_thread;
};
