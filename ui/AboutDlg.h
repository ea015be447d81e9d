// SPDX-License-Identifier: MIT
// The version box: icon, program name and version, rights line and the contact address as a mail link.
#pragma once

#include "res/templates/AboutTemplate.h"
#include "ui/TemplateDialog.h"

#include <QFont>

class CLinkStatic;
class ShellOpen;

// DoModal gives IDOK after OK or Enter, IDCANCEL after Esc or the close box.
class CAboutDlg : public CTemplateDialog<AboutId> {
    Q_OBJECT
public:
    explicit CAboutDlg(ShellOpen& shell, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnInitDialog();
    void OnLinkClicked();

    ShellOpen& m_shell;
    CLinkStatic* m_stLink = nullptr;
    QFont m_fontLink;
};
