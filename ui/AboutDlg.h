// The version box: icon, program name and version, rights line and the contact address as a mail link.
#pragma once

#include "ui/DialogBuilder.h"

#include <QDialog>
#include <QFont>

class CLinkStatic;
class ShellOpen;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(ShellOpen& shell, QWidget* parent = nullptr);

    // IDOK after OK or Enter, IDCANCEL after Esc or the close box.
    int DoModal();

    template <class T = QWidget> T* control(AboutId id) const { return m_controls.as<T>(id); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnInitDialog();
    void OnLinkClicked();

    ShellOpen& m_shell;
    DialogControls m_controls;
    CLinkStatic* m_stLink = nullptr;
    QFont m_fontLink;
};
