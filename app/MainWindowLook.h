// SPDX-License-Identifier: MIT
// How the main window looks: which of its controls are coloured statics, and their colours,
// fonts and fixed texts.
#pragma once

#include "app/MainWindowFonts.h"
#include "res/templates/MainWindowTemplate.h"
#include "ui/TemplateDialog.h"

// The window's control factory: a coloured static for each static that shows coloured text.
QWidget* MakeMainWindowControl(const ControlTemplate& control, QWidget* parent);
// Dresses the window and its controls by this run's measures.
void DressMainWindow(CTemplateDialog<MainWindowId>& window, const MainWindowFonts& fonts);
