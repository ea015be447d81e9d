// SPDX-License-Identifier: MIT
// The power-saving mode's clock arithmetic: where a delay ends and the countdown to it, and
// when the machine is woken before the alarm.
#include "power/PowerArithmetic.h"

#include <QTest>

// Checks two pure calculations on times of day with data tables, so no clock, window or power back
// end is needed. Qt Test runs each _data method first, then calls the method of the same name once
// per row, which fetches its columns by name. Times carry an hour and a minute but no date, so
// both tables lean on cases that cross midnight or come close to a full day.
class PowerArithmeticTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void countdownToTheDelaysEnd_data();
    void countdownToTheDelaysEnd();
    void wakeUpBeforeTheAlarm_data();
    void wakeUpBeforeTheAlarm();
};

void PowerArithmeticTest::countdownToTheDelaysEnd_data()
{
    // clang-format off
    QTest::addColumn<int>("delayHours");
    QTest::addColumn<int>("delayMinutes");
    QTest::addColumn<QTime>("confirmed");
    QTest::addColumn<QTime>("target");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("minutesLeft");
    // The countdown is the distance from now forward to the target, within one day: 10:30 to 11:00
    // gives 30.
    QTest::newRow("30 min at 10:30, at once")      << 0  << 30 << QTime(10, 30) << QTime(11, 0)  << QTime(10, 30) << 30;
    QTest::newRow("30 min at 10:30, at 10:59")     << 0  << 30 << QTime(10, 30) << QTime(11, 0)  << QTime(10, 59) << 1;
    QTest::newRow("30 min at 10:30, at 11:00")     << 0  << 30 << QTime(10, 30) << QTime(11, 0)  << QTime(11, 0)  << 0;
    // 23:45 plus 20 minutes wraps to 00:05, and at 00:01 there are 4 minutes left.
    QTest::newRow("20 min at 23:45, at 00:01")     << 0  << 20 << QTime(23, 45) << QTime(0, 5)   << QTime(0, 1)   << 4;
    // A full day ends on the minute it began, and without a date that reads as 0 left, not 1440;
    // one minute later it is 1439.
    QTest::newRow("24 h at 10:30, at once")        << 24 << 0  << QTime(10, 30) << QTime(10, 30) << QTime(10, 30) << 0;
    QTest::newRow("24 h at 10:30, at 10:31")       << 24 << 0  << QTime(10, 30) << QTime(10, 30) << QTime(10, 31) << 1439;
    QTest::newRow("90 min carries an hour")        << 0  << 90 << QTime(22, 45) << QTime(0, 15)  << QTime(22, 45) << 90;
    QTest::newRow("0 h 1440 min, the longest")     << 0  << 1440 << QTime(23, 59) << QTime(23, 59) << QTime(0, 0) << 1439;
    QTest::newRow("23 h 59 min from 23:59")        << 23 << 59 << QTime(23, 59) << QTime(23, 58) << QTime(23, 59) << 1439;
    // clang-format on
}

void PowerArithmeticTest::countdownToTheDelaysEnd()
{
    QFETCH(int, delayHours);
    QFETCH(int, delayMinutes);
    QFETCH(QTime, confirmed);
    QFETCH(QTime, target);
    QFETCH(QTime, now);
    QFETCH(int, minutesLeft);
    const ClockMinute end = SuspendTarget(delayHours, delayMinutes, confirmed.hour(), confirmed.minute());
    // An hour left unwrapped, such as 24:15, would make an invalid QTime and fail here.
    QCOMPARE(QTime(end.hour, end.minute), target);
    QCOMPARE(SuspendCountdownMinutes(end, now.hour(), now.minute()), minutesLeft);
}

void PowerArithmeticTest::wakeUpBeforeTheAlarm_data()
{
    // clang-format off
    QTest::addColumn<QTime>("alarm");
    QTest::addColumn<int>("lead");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("minutesToAlarm");
    QTest::addColumn<bool>("tooNear");
    QTest::addColumn<int>("minutesToWakeUp");
    QTest::newRow("07:00 at 06:50: wake at 06:55")       << QTime(7, 0)  << 5  << QTime(6, 50)  << 10   << false << 5;
    QTest::newRow("07:00 at 06:56: too near")            << QTime(7, 0)  << 5  << QTime(6, 56)  << 4    << true  << 0;
    QTest::newRow("07:00 at 07:00: the alarm minute")    << QTime(7, 0)  << 5  << QTime(7, 0)   << 0    << true  << 0;
    // The alarm is 122 minutes ahead across midnight; less the lead of 5, the wake-up is in 117
    // minutes, at 23:57 the same evening.
    QTest::newRow("00:02 at 22:00: wake at 23:57")       << QTime(0, 2)  << 5  << QTime(22, 0)  << 122  << false << 117;
    QTest::newRow("07:30 at 22:00: the next morning")    << QTime(7, 30) << 5  << QTime(22, 0)  << 570  << false << 565;
    // The limit is strict: 5 minutes left with a lead of 5 still allows a wake-up, due in 0
    // minutes, while 4 left is too near.
    QTest::newRow("exactly the lead: due at once")       << QTime(7, 0)  << 5  << QTime(6, 55)  << 5    << false << 0;
    // Once its minute has passed, the alarm means tomorrow's: 1440 - 5 = 1435 minutes away, and
    // 1430 to the wake-up.
    QTest::newRow("07:00 at 07:05 while it rings")       << QTime(7, 0)  << 5  << QTime(7, 5)   << 1435 << false << 1430;
    QTest::newRow("longest lead, one minute short")      << QTime(7, 0)  << 20 << QTime(6, 41)  << 19   << true  << 0;
    QTest::newRow("a minute after the alarm, lead 3")    << QTime(7, 0)  << 3  << QTime(7, 1)   << 1439 << false << 1436;
    // clang-format on
}

void PowerArithmeticTest::wakeUpBeforeTheAlarm()
{
    QFETCH(QTime, alarm);
    QFETCH(int, lead);
    QFETCH(QTime, now);
    QFETCH(int, minutesToAlarm);
    QFETCH(bool, tooNear);
    QFETCH(int, minutesToWakeUp);
    const WakeUpPlan plan = PlanWakeUp(alarm.hour(), alarm.minute(), lead, now.hour(), now.minute());
    QCOMPARE(plan.minutesToAlarm, minutesToAlarm);
    QCOMPARE(plan.tooNear, tooNear);
    // When the alarm is too near, the wake-up minutes are not checked, so the 0 in those rows is
    // only a filler.
    if (!tooNear)
        QCOMPARE(plan.minutesToWakeUp, minutesToWakeUp);
}

QTEST_APPLESS_MAIN(PowerArithmeticTest)
#include "tst_powerarithmetic.moc"
