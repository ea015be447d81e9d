// SPDX-License-Identifier: MIT
// The builder that turns a dialog template into widgets on a QDialog, converting dialog units
// with the dialog font's metrics, and typed access to the controls it built.
#pragma once

#include "res/DialogTemplates.h"

#include <QFont>
#include <QHash>
#include <QRect>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QDialog;

// Dialog base units of a font: average character width and character height in pixels.
struct DialogUnits {
    int baseX;
    int baseY;
    int toPixelsX(int x) const { return x * baseX / 4; }
    int toPixelsY(int y) const { return y * baseY / 8; }
    bool operator==(const DialogUnits&) const = default;
    // Where the template puts a control, in pixels of the dialog's client area.
    QRect toPixels(const ControlTemplate& ctl) const
    {
        return QRect(toPixelsX(ctl.x), toPixelsY(ctl.y), toPixelsX(ctl.cx), toPixelsY(ctl.cy));
    }
};

// The controls built from one template, reached by that template's own control ids.
class DialogControls {
public:
    // Each widget the builder made, with the control of the template that it stands for.
    using Placements = std::vector<std::pair<QWidget*, const ControlTemplate*>>;

    DialogControls() = default;
    DialogControls(int templateId, QHash<int, QWidget*> widgets, Placements placements = {});

    // The control as the class the caller needs. Throws DialogTemplateError when the id names
    // another template's control, when the template has no such control, or when the control
    // is of another class: windows fetch their controls when they are built, so a template
    // that does not match its window fails at construction.
    template <class T, ControlIdEnum Id> T* as(Id id) const
    {
        const int controlId = static_cast<int>(id);
        if (static_cast<int>(TemplateOf<Id>::value) != m_templateId)
            fail(static_cast<int>(TemplateOf<Id>::value), controlId, T::staticMetaObject.className());
        T* widget = qobject_cast<T*>(m_widgets.value(controlId));
        if (!widget)
            fail(m_templateId, controlId, T::staticMetaObject.className());
        return widget;
    }

    int templateId() const { return m_templateId; }
    // Every control that has an id, for code that treats all controls alike.
    const QHash<int, QWidget*>& widgets() const { return m_widgets; }
    // Every control, those without an id too.
    const Placements& placements() const { return m_placements; }

private:
    [[noreturn]] void fail(int templateId, int controlId, const char* expected) const;

    int m_templateId = 0;
    QHash<int, QWidget*> m_widgets;
    Placements m_placements;
};

// Makes the widget for one control when a dialog wants its own class for it (a coloured static,
// say); returning nullptr takes the builder's usual widget for the kind. The builder then
// places and dresses whatever it got, so a QLabel subclass for a Static gets text and alignment.
using ControlFactory = std::function<QWidget*(const ControlTemplate& control, QWidget* parent)>;

// The dialog units of a window whose font was measured ahead, on another thread while its
// controls were being made (see DialogBuilder::unitsFor); empty: the builder measures.
using UnitsSource = std::function<DialogUnits()>;

class DialogBuilder {
public:
    // Sets the dialog's caption, font and fixed client size and creates its controls, with a
    // combo box's items in template order. Controls that show text are named by it for
    // screen readers, whatever it becomes; the others by their role. Enter presses the push
    // button that has the focus, or else the template's default button.
    static DialogControls build(QDialog& dialog, const DialogTemplate& tmpl, const ControlFactory& factory = {},
                                const UnitsSource& units = {});
    // Sizes the dialog and places the controls that build made for tmpl in those units: build
    // does it once, and a window placed by units that turn out wrong does it again.
    static void place(QDialog& dialog, const DialogTemplate& tmpl, const DialogControls& controls,
                      const DialogUnits& units);
    // The template's dialog font, by the installed families of its face.
    static QFont fontOf(const DialogTemplate& tmpl);
    // The dialog base units of a dialog font. Measures the font, so it may run on any thread.
    static DialogUnits unitsFor(const QFont& dialogFont);
};
