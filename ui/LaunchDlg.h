// The launch-target dialog: a news page of the list, or the user's own address or program.
#pragma once

#include "ui/DialogBuilder.h"

#include <QDialog>

class CAlarmConfig;
class QCheckBox;
class QComboBox;
class QLineEdit;
class ShellOpen;

class CLaunchDlg : public QDialog {
    Q_OBJECT
public:
    // Opening already repairs a news index outside the list in config, whatever the user does then.
    CLaunchDlg(CAlarmConfig& config, ShellOpen& shell, QWidget* parent = nullptr);

    // IDOK after Apply, with the three launch settings stored in config; IDCANCEL otherwise.
    int DoModal();
    int exec() override;

    template <class T = QWidget> T* control(LaunchTargetId id) const { return m_controls.as<T>(id); }

private:
    void OnInitDialog();
    void OnOK();
    void OnManualCheck();
    void OnTestTarget();
    void OnBrowseTarget();
    void applyEnablingRule();

    CAlarmConfig& m_config;
    ShellOpen& m_shell;
    DialogControls m_controls;
    QCheckBox* m_btnManual = nullptr;
    QLineEdit* m_editAddress = nullptr;
    QComboBox* m_cbNewsList = nullptr;
};
