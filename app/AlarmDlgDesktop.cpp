// SPDX-License-Identifier: MIT
// The main window's side of the ringing alarm on the desktop: what the desktop is told as the
// alarm starts, pauses, sounds again and ends, and SNOOZE, STOP and the window asked for
// from the lock screen, the media keys or the notification.
#include "app/AlarmDlg.h"

#include "alarm/Schedule.h"
#include "platform/DesktopAlarm.h"
#include "ui/StopQuizDlg.h"

#include <QApplication>
#include <QPushButton>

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
    connect(&m_engine, &AlarmEngine::snoozeStarted, desktop, [desktop, later](ClockMinute ringsAgain) {
        later([desktop, text = FormatTimeOfDay(ringsAgain.hour, ringsAgain.minute)] { desktop->snoozePaused(text); });
    });
    connect(&m_engine, &AlarmEngine::snoozeEnded, desktop,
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
            ComeToUser();
            if (QWidget* open = qobject_cast<CStopQuizDlg*>(QApplication::activeModalWidget())) {
                open->raise();
                open->activateWindow();
                return;
            }
        }
        OnStop();
    });
    connect(desktop, &DesktopAlarm::raiseRequested, this, &CAlarmDlg::ComeToUser);
}
