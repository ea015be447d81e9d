// SPDX-License-Identifier: MIT
// The ringing alarm on the desktop's session bus: while it rings, the program owns the media
// player name org.mpris.MediaPlayer2.korvalen.instance<pid> (the lock screen and the media
// keys reach it there), shows a notification with SNOOZE and STOP, and keeps the user's own
// players paused. The bus is first connected, on a thread of its own, when an alarm starts;
// while no alarm rings the program is no media player. Without a session bus nothing happens.
#pragma once

#include "platform/DesktopAlarm.h"
#include "platform/linux/AlarmNotification.h"
#include "platform/linux/BusConnector.h"
#include "platform/linux/MprisPlayer.h"
#include "platform/linux/OtherPlayers.h"

class SessionDesktopAlarm final : public DesktopAlarm {
    Q_OBJECT
public:
    // callBoundMs: the longest wait for one answer on the bus.
    explicit SessionDesktopAlarm(int callBoundMs = 3000, QObject* parent = nullptr);
    ~SessionDesktopAlarm() override;

    void alarmStarted(const RingingAlarm& alarm) override;
    void snoozePaused(const QString& ringsAgainText) override;
    void alarmResumed() override;
    void alarmEnded(AlarmEnd how) override;

    // The name the player is owned under while an alarm rings.
    static QString serviceName();
    const MprisPlayer& player() const { return m_player; }

private:
    enum class Phase { Idle, Sounding, Paused };

    void connectSessionBus();
    void onBusConnected(bool connected);
    void goLive();
    void publish();
    void releaseName();

    int m_callBound;
    Phase m_phase = Phase::Idle;
    RingingAlarm m_alarm;
    QString m_ringsAgain;
    BusConnector m_bus;
    bool m_bLive = false; // this alarm is on the bus
    MprisPlayer m_player;
    AlarmNotification m_notification;
    OtherPlayers m_others;
};
