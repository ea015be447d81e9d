// SPDX-License-Identifier: MIT
// What the desktop is told as the alarm starts, pauses, sounds again and ends, and SNOOZE,
// STOP and the window asked for from the lock screen, the media keys or the notification.
#include "app/DesktopAlarmLink.h"

#include "alarm/Schedule.h"
#include "app/AlarmDlg.h"
#include "platform/DesktopAlarm.h"
#include "ui/StopQuizDlg.h"

#include <QApplication>

void ConnectDesktopAlarm(CAlarmDlg& window, DesktopAlarm* desktop)
{
    if (!desktop)
        return;
    AlarmEngine& engine = window.engine();
    // Told after the engine's handler is done: the first sound and STOP never wait for it.
    const auto later = [desktop](auto call) { QMetaObject::invokeMethod(desktop, call, Qt::QueuedConnection); };
    QObject::connect(&engine, &AlarmEngine::ringingStarted, desktop, [&engine, desktop, later](bool snoozeShown) {
        const NextAlarm ringing = engine.nextAlarm();
        const RingingAlarm alarm{.alarmText = FormatAlarmText(ringing.wday, ringing.hour, ringing.minute),
                                 .snoozeOffered = snoozeShown,
                                 .stopNeedsQuiz = engine.stopNeedsQuiz()};
        later([desktop, alarm] { desktop->alarmStarted(alarm); });
    });
    QObject::connect(&engine, &AlarmEngine::snoozeStarted, desktop, [desktop, later](ClockMinute ringsAgain) {
        later([desktop, text = FormatTimeOfDay(ringsAgain.hour, ringsAgain.minute)] { desktop->snoozePaused(text); });
    });
    QObject::connect(&engine, &AlarmEngine::snoozeEnded, desktop,
                     [desktop, later] { later([desktop] { desktop->alarmResumed(); }); });
    QObject::connect(&engine, &AlarmEngine::ringingStopped, desktop,
                     [desktop, later] { later([desktop] { desktop->alarmEnded(AlarmEnd::Stopped); }); });

    QObject::connect(desktop, &DesktopAlarm::snoozeRequested, &window, [&window, &engine] {
        // Only where the window offers SNOOZE.
        if (engine.ringing() && window.snoozeOffered())
            window.OnSnooze();
    });
    QObject::connect(desktop, &DesktopAlarm::stopRequested, &window, [&window, &engine] {
        if (!engine.ringing())
            return;
        if (engine.stopNeedsQuiz()) {
            // The quiz is answered in the window: it comes up, with the quiz over it.
            window.ComeToUser();
            if (QWidget* open = qobject_cast<CStopQuizDlg*>(QApplication::activeModalWidget())) {
                open->raise();
                open->activateWindow();
                return;
            }
        }
        window.OnStop();
    });
    QObject::connect(desktop, &DesktopAlarm::raiseRequested, &window, &CAlarmDlg::ComeToUser);
}
