// SPDX-License-Identifier: MIT
// The alarm engine: what the main window shows and what happens at the alarm time, without
// widgets. It keeps the next alarm, runs the window's timers, rings (songs in rotation, the
// master volume in steps), snoozes and stops, opens the launch target instead of ringing, and
// puts the machine into standby (Standby), now or after a delay, with a wake-up before the
// next alarm. It tells its window what changed through its signals and takes what the user
// presses as calls.
#pragma once

#include "alarm/Schedule.h"
#include "alarm/Standby.h"
#include "alarm/WindowTimers.h"
#include "audio/AlarmVolume.h"
#include "audio/PlayerHost.h"
#include "audio/SongRotation.h"
#include "power/PowerArithmetic.h"

#include <QObject>

class CAlarmConfig;
class Clock;
class MediaServices;
class ShellOpen;
class SoundPlayerFactory;
class VolumeBackend;
class VolumeRunner;

// What the engine works with, handed in by its window (or by a test).
struct AlarmEngineServices {
    // The settings record: read at every decision, so that an applied change counts at once.
    CAlarmConfig& config;
    Clock& clock;
    VolumeBackend& volume;
    SoundPlayerFactory& players;
    // Where the master volume's calls run.
    VolumeRunner& volumeRunner;
    // Opens the launch target.
    ShellOpen& shell;
    // The media module's loader: the bells' own players, and word that the module cannot be
    // loaded. Null: every sound comes from players.
    MediaServices* media = nullptr;
    // Suspend, wake-up and staying awake. Null: the machine cannot be suspended from here.
    PowerBackend* power = nullptr;
    WindowTimers::Gate timerGate = {}; // empty: every timer can be created
};

class AlarmEngine : public QObject {
    Q_OBJECT
public:
    // The suspend countdown when no standby is pending.
    static constexpr int kCountdownOff = Standby::kCountdownOff;

    explicit AlarmEngine(AlarmEngineServices services, QObject* parent = nullptr);
    ~AlarmEngine() override;

    // Makes the sound ready (whether the media module is there: playerUnavailable when not)
    // and starts the clock timer; false when that cannot be created (the window cannot run then).
    bool start();

    // The clock and the next alarm.
    LocalTime UpdateClock();
    // Moves the next alarm on from the current time (never back to an alarm that has rung)
    // and makes ready for a new alarm: the ring tick count and the volume control's cache.
    void ComputeNextAlarm();

    // The window's timers: the clock tick, the end of a snooze pause, the delayed standby.
    void OnTimer(int id);
    void StopAlarm();
    void OnSnooze();
    // Whether STOP asks the quiz before StopAlarm.
    bool stopNeedsQuiz() const;

    // A player's change of mode; true when it was consumed without effect (a player that
    // is no longer current).
    bool OnPlayerNotifyMode(PlayerHandle player, PlayerMode mode);

    // The standby, now or after a delay (Standby says how); what the window asks of it.
    void ArmSuspendDelay(int hours, int minutes) { m_standby.ArmSuspendDelay(hours, minutes); }
    void CancelSuspendDelay() { m_standby.CancelSuspendDelay(); }
    void SuspendIfPermitted() { m_standby.SuspendIfPermitted(); }
    bool standbyPossible() { return m_standby.standbyPossible(); }
    void OnPowerBroadcast(int event) { m_standby.OnPowerBroadcast(event); }
    void watchResumes() { m_standby.watchResumes(); }

    // The window closes: an alarm whose launch target failed no longer rings.
    void setClosing() { m_bClosing = true; }
    // The program ends by a signal or the session: a ringing alarm ends and the volume it
    // changed goes back, each within a bound.
    void StopForShutdown();

    // The state as the window and the tests read it.
    int ringing() const { return m_bRinging; }
    int snoozing() const { return m_bSnoozing; }
    int snoozeCount() const { return m_nSnoozeCount; }
    int ringTick() const { return m_nRingTick; }
    PlayerHandle currentPlayer() const { return m_hMciWnd; }
    NextAlarm nextAlarm() const { return NextAlarm{m_nAlarmWday, m_nAlarmHour, m_nAlarmMinute, m_nAlarmDay}; }
    int suspendPending() const { return m_standby.suspendPending(); }
    int suspendHour() const { return m_standby.suspendHour(); }
    int suspendMinute() const { return m_standby.suspendMinute(); }
    WindowTimers& timers() { return m_timers; }
    SongRotation& rotation() { return m_rotation; }
    const AlarmVolume& volume() const { return m_volume; }

Q_SIGNALS:
    void clockChanged(const LocalTime& now);
    // Whole minutes to the delayed standby, or kCountdownOff.
    void suspendCountdownChanged(int minutes);
    void nextAlarmChanged(const NextAlarm& next);
    // The alarm starts sounding; SNOOZE is offered when snoozeShown.
    void ringingStarted(bool snoozeShown);
    // STOP or the snooze limit ended the alarm (an end by a signal or the session says nothing).
    void ringingStopped();
    // SNOOZE silenced the alarm, or started its pause again: it sounds again at resumesAt, a
    // clock time of the engine's clock (hour and minute; the seconds are those of the press).
    void snoozeStarted(ClockMinute resumesAt);
    // The snooze pause is over: the alarm sounds again.
    void snoozeEnded();
    // A standby did not happen: the message for the user and its caption (empty: the program's).
    void standbyFailed(const QString& text, const QString& caption);
    // A timer id the window does not know fired; the clock timer is stopped.
    void unexpectedTimer(int id);
    // The sound player cannot be loaded: the bell rings instead.
    void playerUnavailable(const QString& reason);

private:
    void StartAlarm();
    // The alarm's sound.
    void BuildSongMask();
    void PlayNextSong();
    PlayerHandle CreatePlayer(const QString& path);
    void StopPlayer(PlayerHandle player);
    // Launch mode: opens the chosen page or program at full alarm volume; when it cannot be
    // opened, the alarm that launched it rings instead.
    void LaunchWakeupTarget();
    void OnClockTick();
    void RingingTick();
    void PrepareAlarmSound(const LocalTime& now);
    void InitSoundServices();
    // The alarm is over: stopped, its snoozes used up, or its target opened.
    void alarmEnded();
    void RingInsteadOfLaunch(const NextAlarm& launched);

    AlarmEngineServices m_services;
    WindowTimers m_timers;
    AlarmVolume m_volume;
    PlayerHost m_players;
    SongRotation m_rotation;
    Standby m_standby;

    int m_bRinging = 0;
    int m_bSnoozing = 0;
    int m_nSnoozeCount = 0;
    int m_nRingTick = 0;
    PlayerHandle m_hMciWnd = 0;
    int m_nClockTimer = 0;
    int m_nAlarmWday = 0;
    int m_nAlarmHour = 0;
    int m_nAlarmMinute = 0;
    std::int64_t m_nAlarmDay = 0; // the calendar day of the next alarm (days since 1970)
    // The alarm that rang (or launched) last, until the next alarm after it is computed.
    NextAlarm m_rungAlarm;
    bool m_bAlarmRung = false;
    bool m_bSoundPrepared = false; // the back end was loaded for the next alarm
    std::time_t m_snoozeEnds = 0;  // by the clock, when the snooze pause ends
    bool m_bClosing = false;
};
