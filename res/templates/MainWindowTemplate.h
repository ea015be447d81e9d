// SPDX-License-Identifier: MIT
// The main window's template (102): the names of its controls and the controls themselves.
#pragma once

#include "res/DialogTemplates.h"

// Controls of the main window (template 102).
enum class MainWindowId : int {
    Exit = 1020,
    Settings = 1023,
    PowerSave = 1024,
    Clock = 1026,
    Status = 1027,
    AlarmTime = 1034,
    AlarmLabel = 1035,
    SuspendLabel = 1036,
    SuspendCountdown = 1037,
    Snooze = 1056,
    Stop = 1057,
};

template <> struct TemplateOf<MainWindowId> {
    static constexpr TemplateId value = TemplateId::MainWindow;
};

const DialogTemplate& MainWindowTemplate();
