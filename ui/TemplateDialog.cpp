// SPDX-License-Identifier: MIT
// The dialog base: builds a template's controls and wires its OK and Cancel buttons.
#include "ui/TemplateDialog.h"

#include "ui/OpenBoxes.h"

#include <QAbstractButton>

#include <string>

namespace {

// The template's button with that id, or nullptr when the template has none.
QAbstractButton* buttonWithId(const DialogControls& controls, int id)
{
    QWidget* widget = controls.widgets().value(id);
    if (!widget)
        return nullptr;
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button) {
        throw DialogTemplateError("dialog template " + std::to_string(controls.templateId()) + ": control "
                                  + std::to_string(id) + " is a " + widget->metaObject()->className()
                                  + ", not a button");
    }
    return button;
}

} // namespace

CTemplateDialogBase::CTemplateDialogBase(TemplateId id, QWidget* parent, const ControlFactory& factory,
                                         Qt::WindowFlags flags, const UnitsSource& units)
    : QDialog(parent, flags)
    , m_controls(DialogBuilder::build(*this, DialogTemplateById(id), factory, units))
{
    // Connected to the virtual functions, so that a dialog's own OnOK runs, not this one.
    if (QAbstractButton* ok = buttonWithId(m_controls, IDOK))
        connect(ok, &QAbstractButton::clicked, this, &CTemplateDialogBase::OnOK);
    if (QAbstractButton* cancel = buttonWithId(m_controls, IDCANCEL))
        connect(cancel, &QAbstractButton::clicked, this, &CTemplateDialogBase::OnCancel);
}

int CTemplateDialogBase::DoModal()
{
    const bool accepted = exec() == QDialog::Accepted;
    // Closed for the alarm while its OK was being handled: the alarm wins.
    return accepted && !WasClosedAsBox(this) ? IDOK : IDCANCEL;
}

void CTemplateDialogBase::OnOK()
{
    accept();
}

void CTemplateDialogBase::OnCancel()
{
    reject();
}
