// SPDX-License-Identifier: MIT
// The ringing alarm on the session bus: its player, its notification and the other players.
#include "platform/linux/SessionDesktopAlarm.h"

#include "platform/linux/BusNames.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include <atomic>

namespace {

// The bus daemon's flag: fail rather than wait in line behind another owner.
constexpr uint kDoNotQueue = 4;

QString NextConnectionName()
{
    static std::atomic<int> serial{0};
    return QStringLiteral("korvalen-desktop-alarm-%1").arg(++serial);
}

// What the lock screen's player and the notification say: the alarm and what the buttons do.
QString StopHint(const RingingAlarm& alarm)
{
    return alarm.stopNeedsQuiz ? QStringLiteral("停止：STOP（かけ算に答えて止めます）") : QStringLiteral("停止：STOP");
}

QStringList ButtonHints(const RingingAlarm& alarm, bool sounding)
{
    QStringList hints;
    if (sounding && alarm.snoozeOffered)
        hints << QStringLiteral("一時停止：SNOOZE");
    hints << StopHint(alarm);
    return {hints.join(QStringLiteral("　"))};
}

} // namespace

SessionDesktopAlarm::SessionDesktopAlarm(int callBoundMs, QObject* parent)
    : DesktopAlarm(parent)
    , m_callBound(callBoundMs)
    , m_bus(NextConnectionName(), std::chrono::milliseconds(callBoundMs))
    , m_notification(callBoundMs)
    , m_others(callBoundMs)
{
    // Asked for inside a call on the bus, done once that call is answered: STOP may open the
    // quiz, which waits for the user.
    connect(&m_player, &MprisPlayer::snoozeRequested, this, &DesktopAlarm::snoozeRequested, Qt::QueuedConnection);
    connect(&m_player, &MprisPlayer::stopRequested, this, &DesktopAlarm::stopRequested, Qt::QueuedConnection);
    connect(&m_player, &MprisPlayer::raiseRequested, this, &DesktopAlarm::raiseRequested, Qt::QueuedConnection);
    connect(&m_notification, &AlarmNotification::snoozeRequested, this, &DesktopAlarm::snoozeRequested,
            Qt::QueuedConnection);
    connect(&m_notification, &AlarmNotification::stopRequested, this, &DesktopAlarm::stopRequested,
            Qt::QueuedConnection);
    connect(&m_bus, &BusConnector::attemptEnded, this, &SessionDesktopAlarm::onBusConnected);
    connect(&m_notification, &AlarmNotification::raiseRequested, this, &DesktopAlarm::raiseRequested,
            Qt::QueuedConnection);
}

SessionDesktopAlarm::~SessionDesktopAlarm()
{
    m_notification.finish();
    m_player.unexport();
}

QString SessionDesktopAlarm::serviceName()
{
    return BusNames::kPlayerPrefix + QStringLiteral("korvalen.instance%1").arg(QCoreApplication::applicationPid());
}

void SessionDesktopAlarm::alarmStarted(const RingingAlarm& alarm)
{
    m_phase = Phase::Sounding;
    m_alarm = alarm;
    m_ringsAgain.clear();
    m_player.newTrack();
    if (m_bus.isConnected())
        goLive();
    else
        connectSessionBus();
}

void SessionDesktopAlarm::snoozePaused(const QString& ringsAgainText)
{
    if (m_phase == Phase::Idle)
        return;
    m_phase = Phase::Paused;
    m_ringsAgain = ringsAgainText;
    publish();
}

void SessionDesktopAlarm::alarmResumed()
{
    if (m_phase == Phase::Idle)
        return;
    m_phase = Phase::Sounding;
    publish();
}

void SessionDesktopAlarm::alarmEnded(AlarmEnd how)
{
    if (m_phase == Phase::Idle)
        return;
    m_phase = Phase::Idle;
    if (!m_bLive)
        return; // still connecting: nothing was shown or paused
    m_bLive = false;
    releaseName();
    m_notification.close(how == AlarmEnd::Shutdown);
    // Ended by a signal or the session, the user's players stay as the alarm left them.
    if (how == AlarmEnd::Stopped)
        m_others.resumePaused();
    else
        m_others.forget();
}

void SessionDesktopAlarm::connectSessionBus()
{
    // A connection that went away is made anew; none is made while one is being made.
    m_player.unexport();
    m_bus.connectTo(BusConnector::sessionBusAddress());
}

void SessionDesktopAlarm::onBusConnected(bool connected)
{
    if (connected && m_phase != Phase::Idle)
        goLive();
}

void SessionDesktopAlarm::goLive()
{
    QDBusConnection bus = m_bus.connection();
    m_bLive = true;
    // The others first, so that the media keys find this one the player that plays.
    m_others.pausePlaying(bus, serviceName());
    m_player.exportOn(bus);
    m_notification.begin(bus);
    publish();
    bus.asyncCall(BusNames::BusCall(QStringLiteral("RequestName")) << serviceName() << kDoNotQueue, m_callBound);
}

void SessionDesktopAlarm::releaseName()
{
    QDBusConnection bus = m_bus.connection();
    bus.asyncCall(BusNames::BusCall(QStringLiteral("ReleaseName")) << serviceName(), m_callBound);
    m_player.unexport();
}

void SessionDesktopAlarm::publish()
{
    if (!m_bLive)
        return;
    const bool sounding = m_phase == Phase::Sounding;
    MprisPlayer::State state;
    state.sounding = sounding;
    state.snoozeOffered = m_alarm.snoozeOffered;
    state.artist = ButtonHints(m_alarm, sounding);
    AlarmNotification::Content content;
    content.summary = QStringLiteral("アラーム ") + m_alarm.alarmText;
    content.snooze = m_alarm.snoozeOffered;
    if (sounding) {
        state.title = QStringLiteral("アラーム ") + m_alarm.alarmText + QStringLiteral(" が鳴っています");
        content.body = QStringLiteral("アラームが鳴っています。");
    } else {
        state.title = QStringLiteral("スヌーズ中：") + m_ringsAgain + QStringLiteral(" にまた鳴ります");
        content.body = QStringLiteral("スヌーズ中です。") + m_ringsAgain + QStringLiteral(" にまた鳴ります。");
    }
    m_player.setState(state);
    m_notification.show(content);
}
