// SPDX-License-Identifier: MIT
// The main window's side of the ringing alarm on the desktop: what the desktop is told as the
// alarm starts, pauses, sounds again and ends, and SNOOZE, STOP and the window asked for
// from the lock screen, the media keys or the notification.
#include "app/AlarmDlg.h"

#include "alarm/Schedule.h"
#include "base/Clock.h"
#include "platform/DesktopAlarm.h"
#include "ui/StopQuizDlg.h"

#include <QApplication>
#include <QDateTime>
#include <QPushButton>

namespace {

// A time by the clock, written as the window writes the alarm's: as far from the clock's local
// time now as it is from the clock's now.
QString AlarmTextAt(const Clock& clock, std::time_t when)
{
    const LocalTime now = clock.localTime();
    const QDateTime then =
        QDateTime(QDate(now.year, now.month, now.day), QTime(now.hour, now.minute, now.second), Qt::UTC)
            .addSecs(when - clock.now());
    return FormatAlarmText(then.date().dayOfWeek() % 7, then.time().hour(), then.time().minute());
}

} // namespace

void CAlarmDlg::connectDesktopAlarm()
{
    DesktopAlarm* desktop = m_services.desktopAlarm;
    if (!desktop)
        return;
    // Told after the engine's handler is done: the first sound and STOP never wait for it.
    const auto later = [desktop](auto call) { QMetaObject::invokeMethod(desktop, call, Qt::QueuedConnection); };
    connect(&m_engine, &AlarmEngine::ringingStarted, desktop, [this, desktop, later](bool snoozeShown) {
        const NextAlarm ringing = m_engine.nextAlarm();
        const RingingAlarm alarm{.alarmText = FormatAlarmText(ringing.wday, ringing.hour, ringing.minute),
                                 .snoozeOffered = snoozeShown,
                                 .stopNeedsQuiz = m_engine.stopNeedsQuiz()};
        later([desktop, alarm] { desktop->alarmStarted(alarm); });
    });
    connect(&m_engine, &AlarmEngine::snoozeStarted, desktop, [this, desktop, later](std::time_t ringsAgain) {
        later([desktop, text = AlarmTextAt(m_services.clock, ringsAgain)] { desktop->snoozePaused(text); });
    });
    connect(&m_engine, &AlarmEngine::ringingResumed, desktop,
            [desktop, later] { later([desktop] { desktop->alarmResumed(); }); });
    connect(&m_engine, &AlarmEngine::ringingStopped, desktop,
            [desktop, later] { later([desktop] { desktop->alarmEnded(AlarmEnd::Stopped); }); });

    connect(desktop, &DesktopAlarm::snoozeRequested, this, [this] {
        // Only where the window offers SNOOZE.
        if (m_engine.ringing() && !m_btnSnooze->isHidden())
            OnSnooze();
    });
    connect(desktop, &DesktopAlarm::stopRequested, this, [this] {
        if (!m_engine.ringing())
            return;
        if (m_engine.stopNeedsQuiz()) {
            // The quiz is answered in the window: it comes up, with the quiz over it.
            bringUp();
            if (QWidget* open = qobject_cast<CStopQuizDlg*>(QApplication::activeModalWidget())) {
                open->raise();
                open->activateWindow();
                return;
            }
        }
        OnStop();
    });
    connect(desktop, &DesktopAlarm::raiseRequested, this, &CAlarmDlg::bringUp);
}

void CAlarmDlg::bringUp()
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}
