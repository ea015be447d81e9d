// SPDX-License-Identifier: MIT
// The settings dialog: alarm times, snooze, songs with their test playback, volume, stop
// quiz, launch mode and wake-up lead. It edits the settings record only when applied.
#pragma once

#include "audio/PlayerHost.h"
#include "res/templates/SettingTemplate.h"
#include "ui/TemplateDialog.h"

#include <QString>

class CAlarmConfig;
class CPathStatic;
class ShellOpen;
class SoundPlayerFactory;
class QComboBox;

// DoModal runs the dialog: IDOK after Apply, IDCANCEL after Cancel, Escape, the close box or
// a close request.
class CSettingDlg : public CTemplateDialog<SettingDlgId> {
    Q_OBJECT
public:
    // Players come from the factory the alarm uses; help pages and the power settings open
    // through shell.
    CSettingDlg(CAlarmConfig& config, SoundPlayerFactory& players, ShellOpen& shell, QWidget* parent = nullptr);
    ~CSettingDlg() override;

    // The current test player, 0 when none.
    PlayerHandle testPlayer() const { return m_hTestPlayer; }

    // The help page's file name, looked up among the files delivered with the program.
    static QString helpFileName();

    void OnBrowseMusic1() { OnBrowseMusic(0); }
    void OnBrowseMusic2() { OnBrowseMusic(1); }
    void OnBrowseMusic3() { OnBrowseMusic(2); }
    void OnEveryDay();
    void OnTestMusic1() { OnTestMusic(0); }
    void OnTestMusic2() { OnTestMusic(1); }
    void OnTestMusic3() { OnTestMusic(2); }
    void OnTestStop();
    void OnLaunchSettings();
    void OnLaunchCheck();
    void OnHelpFile();
    void OnPowerOptions();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool OnInitDialog();
    void FillControls();
    void OnOK() override;
    void OnClose(QCloseEvent* event);
    void OnBrowseMusic(int slot);
    void OnTestMusic(int slot);
    // The test player's reports, on this thread.
    void OnPlayerNotifyMode(PlayerHandle player, PlayerMode mode);

    CAlarmConfig& m_config;
    ShellOpen& m_shell;
    PlayerHost m_players;
    PlayerHandle m_hTestPlayer = 0;
    QComboBox* m_pHourCombo[7] = {};   // index 0 = Sunday
    QComboBox* m_pMinuteCombo[7] = {}; // index 0 = Sunday
    CPathStatic* m_lblMusic[3] = {};
};
