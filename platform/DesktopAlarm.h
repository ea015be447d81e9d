// SPDX-License-Identifier: MIT
// The ringing alarm as the desktop shows it outside the window: where the lock screen and
// the keyboard's media keys can reach it, a notification with SNOOZE and STOP over whatever
// covers the window, and the user's own players kept quiet while it rings. The window tells
// it how the alarm stands and hears through its signals what the user asked for there.
// Nothing reaches a service before the first alarm starts, and no call waits for one.
#pragma once

#include <QObject>
#include <QString>

// How an alarm ended: by STOP or the snooze limit, or because the program is being ended.
enum class AlarmEnd { Stopped, Shutdown };

// What the desktop says of a ringing alarm.
struct RingingAlarm {
    QString alarmText;          // the alarm's time, as the window shows it
    bool snoozeOffered = false; // SNOOZE is there
    bool stopNeedsQuiz = false; // STOP asks the quiz first
};

class DesktopAlarm : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DesktopAlarm() override = default;

    // The alarm starts sounding.
    virtual void alarmStarted(const RingingAlarm& alarm) = 0;
    // A snooze pause began (or began again); ringsAgainText: when it sounds again.
    virtual void snoozePaused(const QString& ringsAgainText) = 0;
    // The pause is over and the alarm sounds again.
    virtual void alarmResumed() = 0;
    virtual void alarmEnded(AlarmEnd how) = 0;

Q_SIGNALS:
    // The user asked from the desktop for what SNOOZE or STOP does, or for the window. Sent from
    // the event loop, never inside a call on the bus: STOP may open the quiz, which waits.
    void snoozeRequested();
    void stopRequested();
    void raiseRequested();
};
