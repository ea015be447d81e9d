// SPDX-License-Identifier: MIT
// Closing the program's boxes: menus, then the innermost modal box, then whatever else is shown.
#include "ui/OpenBoxes.h"

#include <QApplication>
#include <QDialog>

namespace {

constexpr char kClosedAsBox[] = "korvalenClosedAsBox";

// The innermost of the boxes that is still shown: a menu, the modal window shown last, else
// any (a box opened without a modal run).
QWidget* innermost(const OpenBoxList& boxes)
{
    const auto shown = [&boxes](QWidget* widget) { return widget && widget->isVisible() && boxes.contains(widget); };
    if (QWidget* popup = QApplication::activePopupWidget(); shown(popup))
        return popup;
    if (QWidget* modal = QApplication::activeModalWidget(); shown(modal))
        return modal;
    for (const QPointer<QWidget>& box : boxes)
        if (shown(box))
            return box;
    return nullptr;
}

} // namespace

OpenBoxList OpenBoxes(const QWidget* keep)
{
    OpenBoxList boxes;
    if (QWidget* popup = QApplication::activePopupWidget())
        boxes << popup;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(widget) && widget != keep && widget->isVisible())
            boxes << widget;
    return boxes;
}

void CloseBoxes(const OpenBoxList& boxes)
{
    OpenBoxList left = boxes;
    while (QPointer<QWidget> box = innermost(left)) {
        left.removeAll(box);
        box->setProperty(kClosedAsBox, true);
        // As its close box: a dialog's own close handling runs (the settings' test playback
        // stops). A message box without a button that stands for no refuses that; rejected,
        // it answers as closed without an answer. Hidden, any dialog's run ends.
        box->close();
        if (auto* dialog = qobject_cast<QDialog*>(box.data()); dialog && dialog->isVisible())
            dialog->reject();
        if (box && box->isVisible())
            box->hide();
    }
}

bool WasClosedAsBox(const QWidget* dialog)
{
    return dialog && dialog->property(kClosedAsBox).toBool();
}
