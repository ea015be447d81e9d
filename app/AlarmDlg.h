// The main window: clock, next alarm, and the ringing alarm with SNOOZE and STOP.
// It coordinates the subsystems; their logic lives beside their folders.
#pragma once

#include "app/AlarmServices.h"
#include "app/Schedule.h"
#include "audio/MasterVolume.h"
#include "audio/PlayerHost.h"
#include "audio/SongRotation.h"
#include "config/SettingsKeys.h"
#include "res/templates/MainWindowTemplate.h"
#include "ui/TemplateDialog.h"

#include <QHash>
#include <QPoint>
#include <QPointer>

class CColorStatic;
class QPushButton;

inline constexpr int IDT_CLOCK = 1;
inline constexpr int IDT_SNOOZE = 2;
inline constexpr int IDT_SUSPEND = 4;

class CAlarmDlg : public CTemplateDialog<MainWindowId> {
    Q_OBJECT
public:
    explicit CAlarmDlg(AlarmServices services, QWidget* parent = nullptr);
    ~CAlarmDlg() override;

    // Shows the window and runs it until it closes.
    int DoModal();

    // Schedule and time texts.
    LocalTime UpdateClock();
    void ComputeNextAlarm();

    // Clock tick and ringing.
    void OnTimer(int id);
    void StartAlarm();
    void StopAlarm();
    void OnSnooze();
    void OnStop();

    // Alarm sound.
    void BuildSongMask();
    void PlayNextSong();
    PlayerHandle CreatePlayer(const QString& path);
    void StopPlayer(PlayerHandle player);
    bool OnPlayerNotifyMode(PlayerHandle player, PlayerMode mode);
    // The sound player cannot be loaded: the window's title says that the bell rings instead.
    void OnPlayerUnavailable(const QString& reason);
    // Another copy holds this settings folder but did not answer, and this one runs beside it:
    // the window's title says so.
    void OnOtherCopyUnanswered();

    // Commands.
    void OnExit();
    void OnSettings();
    void LaunchWakeupTarget();
    void OnAbout();

    // Status texts: what the next alarm will do.
    void ShowSongList();
    void ShowLaunchTarget();
    // The file name of a path (the text after its last '/'); an address with a scheme, such
    // as https://..., and a text without '/' are whole.
    static QString FileNamePart(const QString& path);

    // Power-saving mode.
    void OnPowerSave();
    void OnSuspendTimer();
    int EnableShutdownPrivilege();
    int SuspendWithWakeUp();
    void OnPowerBroadcast(int event);

    // The program is being ended by a signal or by the desktop session: put back a volume
    // that a ringing alarm changed and save as an accepted close does. Returns false when
    // the settings could not be written.
    bool SaveForShutdown();

    WindowTimers& timers() { return m_timers; }
    SongRotation& rotation() { return m_rotation; }
    bool settingsLoaded() const { return m_bLoaded; }

    // The window's state as its tests and benchmarks read it.
    int ringing() const { return m_bRinging; }
    int snoozing() const { return m_bSnoozing; }
    int snoozeCount() const { return m_nSnoozeCount; }
    int savedVolume() const { return m_nSavedVolume; }
    int ringTick() const { return m_nRingTick; }
    PlayerHandle currentPlayer() const { return m_hMciWnd; }
    int clockTimer() const { return m_nClockTimer; }
    int dragging() const { return m_bDragging; }
    int suspendPending() const { return m_bSuspendPending; }
    int suspendHour() const { return m_nSuspendHour; }
    int suspendMinute() const { return m_nSuspendMinute; }
    // The settings dialog registers itself here while it is open, so that an alarm that
    // starts meanwhile closes it as cancelled.
    void setSettingDialog(QDialog* dialog) { m_pSettingDlg = dialog; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void reject() override;

private:
    bool OnInitDialog();
    // Writes the status text for the current launch mode (at start-up and after the settings' OK).
    void refreshStatusText();
    // A dialog set a key of the settings record: what the window shows from it is out of date.
    void OnSettingChanged(SettingId id);
    // After an applied settings dialog: the next alarm and the status text, each if a key it
    // shows was set since.
    void RefreshChangedSettings();
    // The launch target could not be opened: the alarm that launched it rings instead.
    void RingInsteadOfLaunch(const NextAlarm& launched);
    void DressControls();
    void ShowIdleControls(bool idle);
    void KeepAboveOthers();
    // Adds or removes the desktop's entry that starts Korvalen at login; says so when it cannot.
    void setLoginStart(bool on);
    void RingingTick();
    // The master volume's work, posted to the services' volume runner in order.
    void readVolume();
    void setVolume(unsigned percent);
    void restoreVolume();
    void resetVolumeControl();
    QPoint WindowPosition() const;
    bool SaveAll(QString* error);
    void PrepareAlarmSound(const LocalTime& now);
    void InitSoundServices();
    void InitPowerServices();
    // Adds a note to the window's title once; noted says whether it is there.
    void AddTitleNote(bool& noted, const char* note);
    // Starts watching for resumes; queued once the window is first shown.
    void watchResumes();
    // Both standby paths: suspends when the right to is given, and says why not otherwise.
    void suspendIfPermitted();
    NextAlarm nextAlarm() const { return NextAlarm{m_nAlarmWday, m_nAlarmHour, m_nAlarmMinute, m_nAlarmDay}; }

    // The state that the schedule, ringing and sound code share.
    int m_nSuspendMinute = 0;
    int m_nSuspendHour = 0;
    int m_bSuspendPending = 0;
    int m_nSnoozeCount = 0;
    QPointer<QDialog> m_pSettingDlg;
    int m_bSnoozing = 0;
    int m_nSavedVolume = 0;
    int m_nRingTick = 0;
    int m_bRinging = 0;
    PlayerHandle m_hMciWnd = 0;
    QPoint m_ptDragStart;
    int m_bDragging = 0;
    int m_nAlarmWday = 0;
    int m_nAlarmHour = 0;
    int m_nAlarmMinute = 0;
    std::int64_t m_nAlarmDay = 0; // the calendar day of the next alarm (days since 1970)
    int m_nClockTimer = 0;

    AlarmServices m_services;
    WindowTimers m_timers;
    // Touched only by tasks on the volume runner, like the two members that follow.
    MasterVolume m_volume;
    // The volume read during the current alarm, if any; only that one is written back.
    // The runner's copy of m_nSavedVolume, valid before the read's answer reaches the window.
    bool m_bVolumeRead = false;
    unsigned m_nVolumeRead = 0;
    PlayerHost m_players;
    SongRotation m_rotation;
    // The alarm that rang (or launched) last, until the next alarm after it is computed.
    NextAlarm m_rungAlarm;
    bool m_bAlarmRung = false;
    bool m_bLoaded = false;        // settings were read at start-up
    bool m_bScheduleStale = false; // a weekday time was set since the next alarm was computed
    bool m_bStatusStale = false;   // a key the status text shows was set since it was written
    bool m_bClosing = false;       // an accepted close is under way
    bool m_bStaysOnTop = false;    // set by the first drag
    QPoint m_dragStartGlobal;      // the cursor on the screen when the drag began
    QPoint m_dragStartPos;         // the window's position then
    bool m_bSoundPrepared = false;
    bool m_bPlayerUnavailable = false;   // the title says so
    bool m_bOtherCopyUnanswered = false; // the title says so
    bool m_bSuspending = false;          // a suspend waits for the resume; the window's loop goes on
    bool m_bResumeWatchQueued = false;   // the window was shown once: resumes are watched

    CColorStatic* m_stClock = nullptr;
    CColorStatic* m_stAlarmTime = nullptr;
    CColorStatic* m_stAlarmLabel = nullptr;
    CColorStatic* m_stStatus = nullptr;
    CColorStatic* m_stSuspendLabel = nullptr;
    CColorStatic* m_stSuspendCountdown = nullptr;
    QPushButton* m_btnSnooze = nullptr;
    QPushButton* m_btnStop = nullptr;
    QPushButton* m_btnPowerSave = nullptr;
    QPushButton* m_btnSettings = nullptr;
    QPushButton* m_btnExit = nullptr;
};
