// SPDX-License-Identifier: MIT
// The main window: the clock, the next alarm and the status text, SNOOZE and STOP while an
// alarm rings, and the commands. What happens at the alarm time is the engine's; the window
// shows what the engine publishes and forwards what the user presses.
#pragma once

#include "alarm/AlarmEngine.h"
#include "app/AlarmServices.h"
#include "app/MainWindowFonts.h"
#include "app/ShownSettings.h"
#include "app/WindowTitle.h"
#include "res/templates/MainWindowTemplate.h"
#include "ui/TemplateDialog.h"

#include <QPoint>

class CColorStatic;
class QPushButton;

class CAlarmDlg : public CTemplateDialog<MainWindowId> {
    Q_OBJECT
public:
    // The window's font measures come from fonts, by default measured when the window needs them.
    explicit CAlarmDlg(AlarmServices services, const MainWindowFontsSource& fonts = MeasureMainWindowFontsWhenAsked(),
                       QWidget* parent = nullptr);
    ~CAlarmDlg() override;

    // SNOOZE.
    void OnSnooze() { m_engine.OnSnooze(); }

    // STOP: after the quiz when the settings ask for it.
    void OnStop();
    // Whether the ringing alarm offers SNOOZE.
    bool snoozeOffered() const;
    // The ringing window comes to the user: restored, above every ordinary window, active,
    // and marked on the task bar until the user is there.
    void ComeToUser();
    // The sound player cannot be loaded: the window's title says that the bell rings instead.
    void OnPlayerUnavailable(const QString& reason);
    // Another copy holds this settings folder but did not answer, and this one runs beside it:
    // the window's title says so.
    void OnOtherCopyUnanswered();

    // Commands.
    void OnExit();
    void OnSettings();
    void OnAbout();

    // Status texts: what the next alarm will do.
    void ShowSongList();
    void ShowLaunchTarget();

    // The power-saving button: standby now or after a delay.
    void OnPowerSave();

    // The program is being ended by a signal or by the desktop session: put back a volume
    // that a ringing alarm changed and save as an accepted close does. Returns false when
    // the settings could not be written.
    bool SaveForShutdown();

Q_SIGNALS:
    // The window has been painted (each time; see StartupSequence for the first).
    void painted();

public:
    // The engine behind the window, for its tests and benchmarks.
    AlarmEngine& engine() { return m_engine; }
    // The window's own state as its tests read it.
    bool settingsLoaded() const { return m_bLoaded; }
    int dragging() const { return m_bDragging; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void reject() override;

private:
    bool OnInitDialog(const MainWindowFonts& fonts);
    // Follows what the engine publishes.
    void connectEngine();
    void onRingingStarted(bool snoozeShown);
    void onRingingStopped();
    void onSnoozeStarted(ClockMinute resumesAt);
    void onSnoozeEnded();
    void onUnexpectedTimer(int id);
    // Writes the status text for the current launch mode (at start-up and after the settings' OK).
    void RefreshStatusText();
    // After an applied settings dialog: the next alarm and the status text, each if a key it
    // shows was set since.
    void RefreshChangedSettings();
    void ShowIdleControls(bool idle);
    // Above ordinary windows from the first drag on, and while an alarm is active.
    void KeepAboveOthers(bool above);
    // Adds or removes the desktop's entry that starts Korvalen at login; says so when it cannot.
    void setLoginStart(bool on);
    // Where the window is, as it is saved: its normal place while it is minimised or maximised.
    QPoint screenPosition() const;
    bool SaveAll(QString* error);
    // The caption followed by the notes that hold now.
    void RefreshTitle();

    AlarmServices m_services;
    AlarmEngine m_engine;
    int m_bDragging = 0;
    bool m_bLoaded = false;      // settings were read at start-up
    ShownSettings m_shown;       // what a dialog made out of date
    bool m_bClosing = false;     // an accepted close is under way
    bool m_bStaysOnTop = false;  // set by the first drag
    bool m_bAboveOthers = false; // the window is in the topmost band now
    QPoint m_dragStartGlobal;    // the cursor on the screen when the drag began
    QPoint m_dragStartPos;       // the window's position then
    WindowTitle m_title;

    CColorStatic* m_stClock = nullptr;
    CColorStatic* m_stAlarmTime = nullptr;
    CColorStatic* m_stStatus = nullptr;
    CColorStatic* m_stSuspendCountdown = nullptr;
    QPushButton* m_btnSnooze = nullptr;
    QPushButton* m_btnStop = nullptr;
    QPushButton* m_btnPowerSave = nullptr;
    QPushButton* m_btnSettings = nullptr;
    QPushButton* m_btnExit = nullptr;
};
