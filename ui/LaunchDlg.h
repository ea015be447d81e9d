// SPDX-License-Identifier: MIT
// The launch-target dialog: a news page of the list, or the user's own address or program.
#pragma once

#include "res/templates/LaunchTargetTemplate.h"
#include "ui/TemplateDialog.h"

class CAlarmConfig;
class QCheckBox;
class QComboBox;
class QLineEdit;
class ShellOpen;

// DoModal, and exec as well, give IDOK after Apply, with the three launch settings stored in
// config, and IDCANCEL otherwise.
class CLaunchDlg : public CTemplateDialog<LaunchTargetId> {
    Q_OBJECT
public:
    // Opening already repairs a news index outside the list in config, whatever the user does then.
    CLaunchDlg(CAlarmConfig& config, ShellOpen& shell, QWidget* parent = nullptr);

    int exec() override;

private:
    void OnInitDialog();
    void OnOK() override;
    void OnManualCheck();
    void OnTestTarget();
    void OnBrowseTarget();
    void applyEnablingRule();

    CAlarmConfig& m_config;
    ShellOpen& m_shell;
    QCheckBox* m_btnManual = nullptr;
    QLineEdit* m_editAddress = nullptr;
    QComboBox* m_cbNewsList = nullptr;
};
