// SPDX-License-Identifier: MIT
// Every box of the program closed at once, so that nothing stands between the user and the
// window: the dialogs, message boxes and file choosers that are open, however deeply nested.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

using OpenBoxList = QList<QPointer<QWidget>>;

// The boxes shown now: every dialog but keep (the window they were opened over), and an open menu.
OpenBoxList OpenBoxes(const QWidget* keep);

// Closes those of boxes that are still shown, innermost first, each as its close box would:
// its own close handling runs and it ends cancelled, whatever its code does once its run has
// returned. A box opened since stays.
void CloseBoxes(const OpenBoxList& boxes);

// Whether CloseBoxes closed the dialog. Its run then counts as cancelled even when the code
// that was running inside it ends it accepted afterwards (an OK that showed a note first).
bool WasClosedAsBox(const QWidget* dialog);
