// SPDX-License-Identifier: MIT
// The next alarm and the clock and alarm texts.
#include "alarm/Schedule.h"
#include "support/FakeClock.h"

#include <QTest>

namespace {

// 2026-12-14 is a Monday.
LocalTime Monday(int hour, int minute, int second = 0)
{
    // Only the time of day varies, so the daysAhead columns count from one fixed date: the 15th is
    // the Tuesday after it and the 20th the following Sunday.
    return MakeLocalTime(2026, 12, 14, hour, minute, second);
}

} // namespace

// Each slot named with _data fills a table for the slot of the same name without it, which then
// runs once per row. A row's values must follow the order in which its columns were added.
class ScheduleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fakeClockGivesWeekdays();
    void nextAlarm_data();
    void nextAlarm();
    void clockText_data();
    void clockText();
    void alarmText_data();
    void alarmText();
    void dueAnywhereInTheAlarmMinute();
    void passedRecordIsToldFromFutureOne();
    void nextAfterRungAlarm_data();
    void nextAfterRungAlarm();
};

void ScheduleTest::fakeClockGivesWeekdays()
{
    FakeClock clock;
    // One second before midnight, so a single advance has to carry second, minute, hour, day and
    // weekday together.
    clock.set(2026, 12, 19, 23, 59, 59); // Saturday
    QCOMPARE(clock.localTime().weekday, 6);
    clock.advance(1);
    const LocalTime t = clock.localTime();
    // Weekdays count from Sunday as 0, so the day after Saturday (6) wraps to 0 and does not
    // become 7.
    QCOMPARE(t.weekday, 0);
    QCOMPARE(t.day, 20);
    QCOMPARE(t.hour, 0);
    // Consecutive dates differ by exactly one in dayNumber(); the daysAhead checks below rest on
    // this.
    QCOMPARE(t.dayNumber() - MakeLocalTime(2026, 12, 19, 0, 0, 0).dayNumber(), 1);
}

void ScheduleTest::nextAlarm_data()
{
    // clang-format off
    QTest::addColumn<LocalTime>("now");
    QTest::addColumn<int>("todayHour");
    // The index counts five-minute steps, not minutes: 6 stands for minute 30 and 11 for minute
    // 55.
    QTest::addColumn<int>("todayIndex");
    QTest::addColumn<int>("tomorrowHour");
    QTest::addColumn<int>("tomorrowIndex");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("daysAhead");

    QTest::newRow("a second before, today") << Monday(7, 29, 59) << 7 << 6 << 6 << 0 << "AM 07:30(月)" << 0;
    // Today's 07:30 is no longer a candidate from its first second on, so Tuesday's hour 6, index
    // 0 is the answer, one day ahead.
    QTest::newRow("the alarm minute itself counts as passed") << Monday(7, 30, 0) << 7 << 6 << 6 << 0 << "AM 06:00(火)" << 1;
    QTest::newRow("late in the alarm minute") << Monday(7, 30, 59) << 7 << 6 << 6 << 0 << "AM 06:00(火)" << 1;
    QTest::newRow("earlier hour today, tomorrow earlier in the day") << Monday(22, 0) << 6 << 0 << 6 << 0 << "AM 06:00(火)" << 1;
    // The hours are equal, so the minute has to decide: index 3 is minute 15, still ahead of
    // 09:10.
    QTest::newRow("same hour, later minute today") << Monday(9, 10) << 9 << 3 << 5 << 0 << "AM 09:15(月)" << 0;
    // Hour 12 is written as 00 with PM, so hour 12 with index 1 reads PM 00:05.
    QTest::newRow("noon shows as PM 00") << Monday(8, 0) << 12 << 1 << 5 << 0 << "PM 00:05(月)" << 0;
    QTest::newRow("last slot of the day") << Monday(22, 0) << 23 << 11 << 5 << 0 << "PM 11:55(月)" << 0;
    // clang-format on
}

void ScheduleTest::nextAlarm()
{
    QFETCH(LocalTime, now);
    QFETCH(int, todayHour);
    QFETCH(int, todayIndex);
    QFETCH(int, tomorrowHour);
    QFETCH(int, tomorrowIndex);
    QFETCH(QString, text);
    QFETCH(int, daysAhead);

    AlarmTime days[7];
    // The other days get 03:15, a time no row expects, so picking a wrong weekday shows up in the
    // text.
    for (AlarmTime& d : days)
        d = AlarmTime{3, 3};
    days[now.weekday] = AlarmTime{todayHour, todayIndex};
    // The modulo makes Sunday (0) follow Saturday (6), which keeps the index inside the seven
    // entries.
    days[(now.weekday + 1) % 7] = AlarmTime{tomorrowHour, tomorrowIndex};

    const NextAlarm next = ComputeNextAlarmFrom(days, now);
    QCOMPARE(FormatAlarmText(next.wday, next.hour, next.minute), text);
    // The text alone cannot tell this Monday from the next one; the day number can.
    QCOMPARE(next.dayNumber, now.dayNumber() + daysAhead);
}

void ScheduleTest::clockText_data()
{
    // clang-format off
    QTest::addColumn<LocalTime>("now");
    QTest::addColumn<QString>("text");
    QTest::newRow("noon on a Wednesday") << MakeLocalTime(2026, 12, 16, 12, 0, 0) << "PM 00:00:00(水)";
    QTest::newRow("midnight on a Thursday") << MakeLocalTime(2026, 12, 17, 0, 0, 0) << "AM 00:00:00(木)";
    QTest::newRow("a second before noon") << MakeLocalTime(2026, 12, 18, 11, 59, 59) << "AM 11:59:59(金)";
    QTest::newRow("late evening Saturday") << MakeLocalTime(2026, 12, 19, 23, 5, 9) << "PM 11:05:09(土)";
    QTest::newRow("Sunday morning") << MakeLocalTime(2026, 12, 20, 7, 30, 0) << "AM 07:30:00(日)";
    // clang-format on
}

void ScheduleTest::clockText()
{
    QFETCH(LocalTime, now);
    QFETCH(QString, text);
    QCOMPARE(FormatClockText(now), text);
}

void ScheduleTest::alarmText_data()
{
    // clang-format off
    QTest::addColumn<int>("wday");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QString>("text");
    QTest::newRow("Sunday midnight") << 0 << 0 << 0 << "AM 00:00(日)";
    QTest::newRow("Friday just past noon") << 5 << 12 << 5 << "PM 00:05(金)";
    QTest::newRow("Tuesday last slot") << 2 << 23 << 55 << "PM 11:55(火)";
    // Valid weekdays are 0 to 6. For 7 the brackets stay empty and the time is still written.
    QTest::newRow("weekday out of range has no letter") << 7 << 6 << 0 << "AM 06:00()";
    // clang-format on
}

void ScheduleTest::alarmText()
{
    QFETCH(int, wday);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QString, text);
    QCOMPARE(FormatAlarmText(wday, hour, minute), text);
}

void ScheduleTest::dueAnywhereInTheAlarmMinute()
{
    // Unlike AlarmTime, this record holds the real minute, 30, and not the list index 6. It also
    // carries the date as a day number.
    const NextAlarm alarm{1, 7, 30, Monday(0, 0).dayNumber()};
    QVERIFY(!IsAlarmDue(alarm, Monday(7, 29, 59)));
    QVERIFY(IsAlarmDue(alarm, Monday(7, 30, 0)));
    QVERIFY(IsAlarmDue(alarm, Monday(7, 30, 3)));
    QVERIFY(IsAlarmDue(alarm, Monday(7, 30, 42))); // a tick held up for seconds still rings
    QVERIFY(!IsAlarmDue(alarm, Monday(7, 31, 0)));
    QVERIFY(!IsAlarmDue(alarm, MakeLocalTime(2026, 12, 15, 7, 30, 0))); // Tuesday
}

void ScheduleTest::passedRecordIsToldFromFutureOne()
{
    const NextAlarm alarm{1, 7, 30, Monday(0, 0).dayNumber()};
    // The last second of the alarm minute is not yet passed; that begins at 07:31:00, just when
    // the alarm stops being due.
    QVERIFY(!IsAlarmPassed(alarm, Monday(7, 30, 59)));
    QVERIFY(IsAlarmPassed(alarm, Monday(7, 31, 0)));
    // A week earlier the same weekday and time is still ahead, not passed.
    QVERIFY(!IsAlarmPassed(alarm, MakeLocalTime(2026, 12, 7, 8, 0, 0)));
    // The next day the record has passed even though its time of day is later.
    QVERIFY(IsAlarmPassed(alarm, MakeLocalTime(2026, 12, 15, 6, 0, 0)));
}

void ScheduleTest::nextAfterRungAlarm_data()
{
    // clang-format off
    // Every weekday rings at 07:30, Tuesday at 06:00; the alarm of Monday 07:30 has rung.
    QTest::addColumn<LocalTime>("now");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("daysAhead");
    QTest::newRow("stopped within the alarm minute") << Monday(7, 30, 20) << "AM 06:00(火)" << 1;
    QTest::newRow("stopped minutes later") << Monday(7, 42, 0) << "AM 06:00(火)" << 1;
    // Seen from 07:29:55, Monday 07:30 lies ahead again. It has already rung, so the result must
    // move on to Tuesday.
    QTest::newRow("clock set back before the alarm minute") << Monday(7, 29, 55) << "AM 06:00(火)" << 1;
    QTest::newRow("clock set back an hour") << Monday(6, 35, 0) << "AM 06:00(火)" << 1;
    // Tuesday's 06:00 is over at 06:30, which leaves Wednesday 07:30, two days after the rung
    // alarm.
    QTest::newRow("stopped the next day") << MakeLocalTime(2026, 12, 15, 6, 30, 0) << "AM 07:30(水)" << 2;
    // clang-format on
}

void ScheduleTest::nextAfterRungAlarm()
{
    QFETCH(LocalTime, now);
    QFETCH(QString, text);
    QFETCH(int, daysAhead);
    AlarmTime days[7];
    for (AlarmTime& d : days)
        d = AlarmTime{7, 6};
    days[2] = AlarmTime{6, 0};
    const NextAlarm rung{1, 7, 30, Monday(0, 0).dayNumber()};

    // The ordinary next alarm goes in as the candidate, and the rung record tells whether that
    // candidate would ring a second time.
    const NextAlarm next = NextAlarmAfterRung(days, ComputeNextAlarmFrom(days, now), rung);
    QCOMPARE(FormatAlarmText(next.wday, next.hour, next.minute), text);
    // The distance is counted from the rung alarm's day, not from now, so the row that starts on
    // Tuesday expects 2.
    QCOMPARE(next.dayNumber, rung.dayNumber + daysAhead);
}

// The guiless main creates no GUI application, so these tests need no display.
QTEST_GUILESS_MAIN(ScheduleTest)
#include "tst_schedule.moc"
