// SPDX-License-Identifier: MIT
// The dialog in which the user says how long to wait before the computer suspends: hours and
// minutes, together at least 1 minute and at most 24 hours.
#pragma once

#include "res/templates/SuspendDelayTemplate.h"
#include "ui/TemplateDialog.h"

#include <QString>

class QLineEdit;

// DoModal runs the dialog: IDOK with m_nHours and m_nMinutes validated, or IDCANCEL with them
// as given.
class CSuspendDlg : public CTemplateDialog<SuspendDelayId> {
    Q_OBJECT
public:
    explicit CSuspendDlg(QWidget* parent = nullptr);

    // The starting values, shown as they are (out-of-range ones too) when the dialog opens.
    void SetDelay(int hours, int minutes);

    int hours() const { return m_nHours; }
    int minutes() const { return m_nMinutes; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FitNotes();
    void OnInitDialog();
    void OnOK() override;

    int m_nHours = 0;
    int m_nMinutes = 0;
    QLineEdit* m_editMinutes = nullptr;
    QLineEdit* m_editHours = nullptr;
};
