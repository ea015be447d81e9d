// SPDX-License-Identifier: MIT
// The base of every window built from a dialog template: the frame, the controls and their typed
// lookup, the template's OK and Cancel buttons, and the modal run with its IDOK/IDCANCEL result.
#pragma once

#include "base/DialogResult.h"
#include "ui/DialogBuilder.h"

#include <QDialog>

// The frame of the program's dialogs: a title with the system menu and a close box.
inline constexpr Qt::WindowFlags kDialogWindowFlags =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// The part of the base that does not depend on the template's id enumeration.
class CTemplateDialogBase : public QDialog {
    Q_OBJECT
public:
    // Runs the dialog modally: IDOK when it ends accepted, IDCANCEL however else it ends
    // (Cancel, Escape, the close box, a close request, CloseEveryBox).
    int DoModal();

    // Every control the template names by id, for code that treats all controls alike.
    const DialogControls& controls() const { return m_controls; }

protected:
    // Builds the template's controls on the dialog (see DialogBuilder::build) and wires the
    // template's IDOK button to OnOK and its IDCANCEL button to OnCancel.
    CTemplateDialogBase(TemplateId id, QWidget* parent, const ControlFactory& factory, Qt::WindowFlags flags,
                        const UnitsSource& units = {});

    // The IDOK button: ends the dialog accepted unless a dialog checks its input first.
    virtual void OnOK();
    // The IDCANCEL button: ends the dialog cancelled.
    virtual void OnCancel();

private:
    DialogControls m_controls;
};

// A dialog on the template that the id enumeration Id belongs to; control(Id) gives its
// controls as the class the caller needs and throws DialogTemplateError at once when the
// template does not have it so.
template <ControlIdEnum Id> class CTemplateDialog : public CTemplateDialogBase {
public:
    template <class T = QWidget> T* control(Id id) const { return controls().template as<T>(id); }

protected:
    explicit CTemplateDialog(QWidget* parent, const ControlFactory& factory = {},
                             Qt::WindowFlags flags = kDialogWindowFlags, const UnitsSource& units = {})
        : CTemplateDialogBase(TemplateOf<Id>::value, parent, factory, flags, units)
    {
    }
};
