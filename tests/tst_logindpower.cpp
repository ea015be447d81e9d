// SPDX-License-Identifier: MIT
// The power back end against a mock login manager on a private system bus, and its wake-up
// timer armed for real in the kernel. Every test refuses to run unless the system bus is the
// fixture's own: none may ever suspend the machine it runs on.
#include "platform/linux/LogindPowerBackend.h"
#include "support/LogindFixture.h"
#include "support/ScopedEnv.h"
#include "support/SilentSocket.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <linux/capability.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kCallBound(3000);
// Far longer than any answer of the mock takes, far shorter than the test's time-out.
constexpr milliseconds kResumeBound(20000);
constexpr int kSecondsPerMinute = 60;

// A system bus address where no bus listens.
QByteArray noBusAddress()
{
    return "unix:path=" + QFile::encodeName(QDir::tempPath()) + "/korvalen-no-bus-here";
}

bool holdsLock(const QList<Inhibitor>& inhibitors, const QString& what = QStringLiteral("sleep:idle"))
{
    for (const Inhibitor& inhibitor : inhibitors) {
        if (inhibitor.what == what && inhibitor.mode == QLatin1String("block"))
            return true;
    }
    return false;
}

const QString kLid = QStringLiteral("handle-lid-switch");

// Ends the test program with a message when the test's thread is held up longer than the
// bound: a call that never returns would otherwise leave the test to its time-out, unexplained.
class Watchdog {
public:
    Watchdog(std::chrono::seconds bound, const char* what)
        : m_thread([this, bound, what] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_done.wait_for(lock, bound, [this] { return m_finished; }))
                qFatal("held up for more than %lld s: %s", static_cast<long long>(bound.count()), what);
        })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

// How many descriptors the process has open.
// The timers this process holds open. Only timers: the bus library's threads open and close
// other descriptors at any moment.
int openTimers()
{
    int timers = 0;
    const QDir folder(QStringLiteral("/proc/self/fd"));
    for (const QString& entry : folder.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        const QByteArray path = folder.filePath(entry).toLocal8Bit();
        if (::readlink(path.constData(), target, sizeof target - 1) > 0
            && std::strcmp(target, "anon_inode:[timerfd]") == 0)
            ++timers;
    }
    return timers;
}

// Takes the right to wake the machine from the calling thread alone (capabilities belong to
// threads), as for a program installed without it.
bool dropWakeAlarmCapability()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    const unsigned bit = 1u << (CAP_WAKE_ALARM % 32);
    data[CAP_WAKE_ALARM / 32].effective &= ~bit;
    data[CAP_WAKE_ALARM / 32].permitted &= ~bit;
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

class LogindPowerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void canSuspendAnswersGiveResultCodes_data();
    void canSuspendAnswersGiveResultCodes();
    void missingLoginManagerGivesMinusTwo();
    void missingBusGivesZeroWithoutHanging();
    void busMissingAtFirstIsFoundLater();
    void suspendAsksWithoutInteractionAndReturnsAtTheResume();
    void suspendWithoutResumeEndsAtItsBound();
    void refusedSuspendSaysSoAtOnce();
    void resumeIsAnnouncedOnlyOnceWatched();
    void silentSystemBusHoldsNothingUp();
    void silentSessionBusLeavesTheSleepLock();
    void stayingAwakeHoldsASleepLockUntilTheEnd();
    void lidIsLockedAfterAWakeUpOfItsOwnUntilTheAlarmEnds_data();
    void lidIsLockedAfterAWakeUpOfItsOwnUntilTheAlarmEnds();
    void refusedLockIsAskedAgain_data();
    void refusedLockIsAskedAgain();
    void lockRefusedEachTimeIsAskedAFewTimesOnly();
    void wakeUpIsArmedForItsMinutes_data();
    void wakeUpIsArmedForItsMinutes();
    void wakeUpDueAtOnceIsArmedAndExpired();
    void wakeUpWithoutTheRightIsRefused();
    void checkingTheWakeUpLeavesNothingArmed();

private:
    std::unique_ptr<LogindFixture> m_bus;
};

void LogindPowerTest::initTestCase()
{
    m_bus = std::make_unique<LogindFixture>();
    QVERIFY2(m_bus->ownsSystemBus(), qPrintable(m_bus->error()));
}

void LogindPowerTest::init()
{
    KORVALEN_REQUIRE_OWN_SYSTEM_BUS(*m_bus);
}

void LogindPowerTest::cleanupTestCase()
{
    m_bus.reset();
}

void LogindPowerTest::canSuspendAnswersGiveResultCodes_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("result");
    QTest::newRow("yes") << QStringLiteral("yes") << 1;
    QTest::newRow("challenge") << QStringLiteral("challenge") << 1;
    QTest::newRow("no") << QStringLiteral("no") << -3;
    QTest::newRow("na") << QStringLiteral("na") << -3;
    QTest::newRow("an answer it never gives") << QStringLiteral("perhaps") << -4;
}

void LogindPowerTest::canSuspendAnswersGiveResultCodes()
{
    QFETCH(QString, answer);
    QFETCH(int, result);
    QVERIFY2(m_bus->startLogind(QStringLiteral("{\"CanSuspend\": \"%1\"}").arg(answer)), qPrintable(m_bus->error()));
    LogindPowerBackend power(kCallBound, kResumeBound);
    QCOMPARE(power.canSuspend(), result);
}

void LogindPowerTest::missingLoginManagerGivesMinusTwo()
{
    m_bus->stopLogind();
    LogindPowerBackend power(kCallBound, kResumeBound);
    QCOMPARE(power.canSuspend(), -2);
}

void LogindPowerTest::missingBusGivesZeroWithoutHanging()
{
    std::optional<ScopedEnv> noBus(std::in_place, "DBUS_SYSTEM_BUS_ADDRESS", noBusAddress());
    QElapsedTimer elapsed;
    elapsed.start();
    int result = 1;
    bool suspended = true;
    SuspendError error = SuspendError::None;
    {
        LogindPowerBackend power(kCallBound, kResumeBound);
        // As the window does once it is shown, with nothing to watch.
        power.watchResume();
        QVERIFY(!power.watchesResume());
        result = power.canSuspend();
        suspended = power.suspend(&error, nullptr);
        power.stayAwake();
        QVERIFY(!power.holdsSleepLock());
    }
    noBus.reset(); // the fixture's bus again
    QCOMPARE(result, 0);
    QVERIFY(!suspended);
    QCOMPARE(error, SuspendError::NoBus);
    QVERIFY2(elapsed.elapsed() < kCallBound.count(), "waited for a bus that is not there");
}

void LogindPowerTest::busMissingAtFirstIsFoundLater()
{
    QVERIFY2(m_bus->startLogind(), qPrintable(m_bus->error()));
    std::optional<ScopedEnv> noBus(std::in_place, "DBUS_SYSTEM_BUS_ADDRESS", noBusAddress());
    LogindPowerBackend power(kCallBound, kResumeBound);
    power.watchResume();
    const int withoutBus = power.canSuspend();
    noBus.reset(); // the fixture's bus again
    QCOMPARE(withoutBus, 0);
    QVERIFY(!power.watchesResume());
    // The failed start is not held against the bus once it is there.
    QCOMPARE(power.canSuspend(), 1);
    power.watchResume();
    QVERIFY(power.watchesResume());
}

void LogindPowerTest::suspendAsksWithoutInteractionAndReturnsAtTheResume()
{
    QVERIFY2(m_bus->startLogind(), qPrintable(m_bus->error()));
    LogindPowerBackend power(kCallBound, kResumeBound);
    QSignalSpy resumed(&power, &PowerBackend::resumed);
    // The login manager goes to sleep and wakes up while the back end waits.
    QTimer::singleShot(200, this, [this] {
        QVERIFY(m_bus->emitPrepareForSleep(true));
        QVERIFY(m_bus->emitPrepareForSleep(false));
    });
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(power.suspend(nullptr, nullptr));
    QVERIFY(elapsed.elapsed() < kResumeBound.count());
    QCOMPARE(resumed.size(), 1);
    const QList<QVariantList> calls = m_bus->calls(QStringLiteral("Suspend"));
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.at(0), QVariantList{QVariant(false)});
}

void LogindPowerTest::suspendWithoutResumeEndsAtItsBound()
{
    QVERIFY2(m_bus->startLogind(), qPrintable(m_bus->error()));
    const milliseconds shortBound(500);
    LogindPowerBackend power(kCallBound, shortBound);
    QElapsedTimer elapsed;
    elapsed.start();
    SuspendError error = SuspendError::None;
    QVERIFY(!power.suspend(&error, nullptr));
    QVERIFY(elapsed.elapsed() >= shortBound.count() - 50);
    QVERIFY(elapsed.elapsed() < kResumeBound.count());
    QCOMPARE(error, SuspendError::NoResume);
    QCOMPARE(m_bus->calls(QStringLiteral("Suspend")).size(), 1);
}

void LogindPowerTest::refusedSuspendSaysSoAtOnce()
{
    QVERIFY2(m_bus->startLogind(), qPrintable(m_bus->error()));
    QVERIFY(m_bus->refuse(QStringLiteral("Suspend"), QStringLiteral("b")));
    LogindPowerBackend power(kCallBound, kResumeBound);
    QElapsedTimer elapsed;
    elapsed.start();
    SuspendError error = SuspendError::None;
    QString detail;
    QVERIFY(!power.suspend(&error, &detail));
    // The refusal ends the wait; the bound is not waited out.
    QVERIFY2(elapsed.elapsed() < kResumeBound.count() / 2, qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(error, SuspendError::Refused);
    QVERIFY2(detail.contains(QStringLiteral("Access denied")), qPrintable(detail));
    QCOMPARE(m_bus->calls(QStringLiteral("Suspend")).size(), 1);
}

void LogindPowerTest::resumeIsAnnouncedOnlyOnceWatched()
{
    QVERIFY2(m_bus->startLogind(), qPrintable(m_bus->error()));
    LogindPowerBackend power(kCallBound, kResumeBound);
    QSignalSpy resumed(&power, &PowerBackend::resumed);
    // Not watched yet: the program has not touched the bus.
    QVERIFY(m_bus->emitPrepareForSleep(false));
    QTest::qWait(300);
    QCOMPARE(resumed.size(), 0);
    power.watchResume();
    QVERIFY(m_bus->emitPrepareForSleep(true));
    QTest::qWait(300);
    QCOMPARE(resumed.size(), 0); // going to sleep is no resume
    QVERIFY(m_bus->emitPrepareForSleep(false));
    QTRY_COMPARE(resumed.size(), 1);
}

void LogindPowerTest::silentSystemBusHoldsNothingUp()
{
    SilentSocket silent;
    QVERIFY(!silent.busAddress().isEmpty());
    const milliseconds bound(500);
    QElapsedTimer elapsed;
    {
        std::optional<ScopedEnv> hung(std::in_place, "DBUS_SYSTEM_BUS_ADDRESS", silent.busAddress());
        Watchdog watchdog(std::chrono::seconds(30), "the power back end waits for a bus that never answers");
        LogindPowerBackend power(bound, kResumeBound);
        elapsed.start();
        // As the window does right after its first paint: it must go on at once.
        power.watchResume();
        QVERIFY2(elapsed.elapsed() < bound.count(), qPrintable(QString::number(elapsed.elapsed())));
        // The window's timers go on meanwhile.
        QElapsedTimer ticking;
        ticking.start();
        QTest::qWait(200);
        QVERIFY(ticking.elapsed() < bound.count() * 2);
        // Asked for an answer, it is told there is no bus once the bound has gone by; the
        // window's timers go on while it waits.
        int ticks = 0;
        QTimer clock;
        connect(&clock, &QTimer::timeout, this, [&ticks] { ++ticks; });
        clock.start(50);
        elapsed.restart();
        QCOMPARE(power.canSuspend(), 0);
        clock.stop();
        QVERIFY2(ticks >= 2, qPrintable(QString::number(ticks)));
        SuspendError error = SuspendError::None;
        QVERIFY(!power.suspend(&error, nullptr));
        QCOMPARE(error, SuspendError::NoBus);
        QVERIFY2(elapsed.elapsed() < bound.count() * 6, qPrintable(QString::number(elapsed.elapsed())));
        power.stayAwake();
        QVERIFY(!power.watchesResume());
        elapsed.restart();
    }
    // Gone at once, and the bus library still serves every other bus of the program.
    QVERIFY2(elapsed.elapsed() < bound.count() * 2, qPrintable(QString::number(elapsed.elapsed())));
    Watchdog watchdog(std::chrono::seconds(30), "the bus library is held up by the silent bus");
    QVERIFY2(m_bus->startLogind(), qPrintable(m_bus->error()));
    LogindPowerBackend power(kCallBound, kResumeBound);
    QCOMPARE(power.canSuspend(), 1);
}

void LogindPowerTest::silentSessionBusLeavesTheSleepLock()
{
    QVERIFY2(m_bus->startLogind(), qPrintable(m_bus->error()));
    SilentSocket silent;
    QVERIFY(!silent.busAddress().isEmpty());
    ScopedEnv hung("DBUS_SESSION_BUS_ADDRESS", silent.busAddress());
    Watchdog watchdog(std::chrono::seconds(30), "staying awake waits for a session bus that never answers");
    LogindPowerBackend power(milliseconds(500), kResumeBound);
    QElapsedTimer elapsed;
    elapsed.start();
    power.stayAwake();
    QVERIFY2(elapsed.elapsed() < 500, qPrintable(QString::number(elapsed.elapsed())));
    QTRY_VERIFY(power.holdsSleepLock());
    QVERIFY(holdsLock(m_bus->inhibitors()));
}

void LogindPowerTest::stayingAwakeHoldsASleepLockUntilTheEnd()
{
    QVERIFY2(m_bus->startLogind(), qPrintable(m_bus->error()));
    {
        LogindPowerBackend power(kCallBound, kResumeBound);
        QVERIFY(!holdsLock(m_bus->inhibitors()));
        power.stayAwake();
        power.stayAwake(); // a second resume takes no second lock
        QTRY_VERIFY(power.holdsSleepLock());
        power.stayAwake();
        QTest::qWait(500);
        const QList<Inhibitor> held = m_bus->inhibitors();
        QCOMPARE(held.size(), 1);
        QVERIFY(holdsLock(held));
    }
    // The program's end lets it go.
    QTRY_VERIFY(!holdsLock(m_bus->inhibitors()));
}

void LogindPowerTest::lidIsLockedAfterAWakeUpOfItsOwnUntilTheAlarmEnds_data()
{
    QTest::addColumn<int>("wakeUpMinutes"); // -1: none armed
    QTest::addColumn<bool>("lidLocked");
    QTest::newRow("woken by its wake-up") << 0 << true;
    QTest::newRow("woken before its wake-up was due") << 5 << false;
    QTest::newRow("no wake-up armed") << -1 << false;
}

void LogindPowerTest::lidIsLockedAfterAWakeUpOfItsOwnUntilTheAlarmEnds()
{
    QFETCH(int, wakeUpMinutes);
    QFETCH(bool, lidLocked);
    QVERIFY2(m_bus->startLogind(), qPrintable(m_bus->error()));
    LogindPowerBackend power(kCallBound, kResumeBound);
    QSignalSpy resumed(&power, &PowerBackend::resumed);
    power.watchResume();
    QTRY_VERIFY(power.watchesResume());
    QCOMPARE(power.canSuspend(), 1); // answered on the same connection: the watch is in place
    if (wakeUpMinutes >= 0) {
        QVERIFY(power.armWakeUp(wakeUpMinutes, nullptr, nullptr));
        pollfd due{power.wakeUpTimer(), POLLIN, 0};
        QCOMPARE(poll(&due, 1, wakeUpMinutes == 0 ? 1000 : 0), wakeUpMinutes == 0 ? 1 : 0);
    }
    QVERIFY(m_bus->emitPrepareForSleep(true));
    QVERIFY(m_bus->emitPrepareForSleep(false));
    QTRY_COMPARE(resumed.size(), 1);
    power.stayAwake(); // as the window does at every resume
    QTRY_VERIFY(power.holdsSleepLock());
    if (!lidLocked) {
        QTest::qWait(500);
        QVERIFY(!power.holdsLidLock());
        QVERIFY(!holdsLock(m_bus->inhibitors(), kLid));
        return;
    }
    QTRY_VERIFY(power.holdsLidLock());
    QVERIFY(holdsLock(m_bus->inhibitors(), kLid));
    // Another resume before the alarm takes no second lock.
    QVERIFY(m_bus->emitPrepareForSleep(false));
    QTRY_COMPARE(resumed.size(), 2);
    QTest::qWait(300);
    QCOMPARE(m_bus->inhibitors().size(), 2);
    // The alarm ends: the lid may suspend the machine again; it still stays awake otherwise.
    power.alarmEnded();
    QVERIFY(!power.holdsLidLock());
    QTRY_VERIFY(!holdsLock(m_bus->inhibitors(), kLid));
    QVERIFY(holdsLock(m_bus->inhibitors()));
}

void LogindPowerTest::refusedLockIsAskedAgain_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("staying awake") << QStringLiteral("sleep:idle");
    QTest::newRow("the lid after a wake-up") << kLid;
}

void LogindPowerTest::refusedLockIsAskedAgain()
{
    QFETCH(QString, what);
    QVERIFY2(m_bus->startLogind(), qPrintable(m_bus->error()));
    QVERIFY(m_bus->refuseNext(QStringLiteral("Inhibit"), QStringLiteral("ssss"), QStringLiteral("h"), 1));
    LogindPowerBackend power(kCallBound, kResumeBound);
    if (what == kLid) {
        power.watchResume();
        QTRY_VERIFY(power.watchesResume());
        QCOMPARE(power.canSuspend(), 1);
        QVERIFY(power.armWakeUp(0, nullptr, nullptr));
        QVERIFY(m_bus->emitPrepareForSleep(false));
    } else {
        power.stayAwake();
    }
    QTRY_VERIFY_WITH_TIMEOUT(holdsLock(m_bus->inhibitors(), what), 15000);
    const QList<QVariantList> calls = m_bus->calls(QStringLiteral("Inhibit"));
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(1).value(0).toString(), what);
    QCOMPARE(calls.at(1).value(3).toString(), QStringLiteral("block"));
}

void LogindPowerTest::lockRefusedEachTimeIsAskedAFewTimesOnly()
{
    QVERIFY2(m_bus->startLogind(), qPrintable(m_bus->error()));
    QVERIFY(m_bus->refuseNext(QStringLiteral("Inhibit"), QStringLiteral("ssss"), QStringLiteral("h"), 1000));
    LogindPowerBackend power(kCallBound, kResumeBound);
    power.stayAwake();
    QTRY_VERIFY_WITH_TIMEOUT(m_bus->calls(QStringLiteral("Inhibit")).size() >= 3, 15000);
    // Asked again a second apart, and not for ever.
    QTest::qWait(6000);
    const qsizetype asked = m_bus->calls(QStringLiteral("Inhibit")).size();
    QVERIFY2(asked >= 3 && asked <= 6, qPrintable(QString::number(asked)));
    QTest::qWait(2500);
    QCOMPARE(m_bus->calls(QStringLiteral("Inhibit")).size(), asked);
    QVERIFY(!power.holdsSleepLock());
}

void LogindPowerTest::wakeUpIsArmedForItsMinutes_data()
{
    QTest::addColumn<int>("minutes");
    QTest::newRow("1 minute") << 1;
    QTest::newRow("117 minutes") << 117;
    QTest::newRow("1436 minutes, the longest") << 1436;
}

void LogindPowerTest::wakeUpIsArmedForItsMinutes()
{
    QFETCH(int, minutes);
    LogindPowerBackend power(kCallBound, kResumeBound);
    WakeUpError error = WakeUpError::None;
    QString detail;
    QVERIFY2(power.armWakeUp(minutes, &error, &detail), qPrintable(detail));
    QVERIFY(power.wakeUpTimer() >= 0);
    itimerspec left{};
    QCOMPARE(timerfd_gettime(power.wakeUpTimer(), &left), 0);
    const long long seconds = left.it_value.tv_sec;
    QVERIFY2(seconds <= minutes * kSecondsPerMinute && seconds >= minutes * kSecondsPerMinute - 30,
             qPrintable(QString::number(seconds)));
    QCOMPARE(left.it_interval.tv_sec, 0); // one shot
    power.disarmWakeUp();
    QCOMPARE(power.wakeUpTimer(), -1);
}

void LogindPowerTest::wakeUpDueAtOnceIsArmedAndExpired()
{
    // Not a disarmed timer: one that has already expired, so the machine wakes at once.
    LogindPowerBackend power(kCallBound, kResumeBound);
    QVERIFY(power.armWakeUp(0, nullptr, nullptr));
    pollfd due{power.wakeUpTimer(), POLLIN, 0};
    QCOMPARE(poll(&due, 1, 1000), 1);
}

void LogindPowerTest::wakeUpWithoutTheRightIsRefused()
{
    LogindPowerBackend power(kCallBound, kResumeBound);
    bool dropped = false;
    bool armed = true;
    WakeUpError error = WakeUpError::None;
    std::thread withoutRight([&] {
        dropped = dropWakeAlarmCapability();
        armed = power.armWakeUp(5, &error, nullptr);
    });
    withoutRight.join();
    QVERIFY(dropped);
    QVERIFY(!armed);
    QCOMPARE(error, WakeUpError::NoPermission);
    QCOMPARE(power.wakeUpTimer(), -1);
    // What the user is told to do about it: the capability the kernel's alarm timers need,
    // granted to this very program file.
    const QString advice = power.wakeUpRightAdvice();
    QVERIFY2(advice.contains(QStringLiteral("管理者として次のコマンドを実行してから Korvalen を起動し直してください")),
             qPrintable(advice));
    QVERIFY2(advice.endsWith(QStringLiteral("\nsetcap cap_wake_alarm+ep ") + QCoreApplication::applicationFilePath()),
             qPrintable(advice));
}

void LogindPowerTest::checkingTheWakeUpLeavesNothingArmed()
{
    LogindPowerBackend power(kCallBound, kResumeBound);
    QVERIFY(power.armWakeUp(117, nullptr, nullptr));
    const int armed = power.wakeUpTimer();
    const int timers = openTimers();
    WakeUpError error = WakeUpError::None;
    QString detail;
    QVERIFY2(power.checkWakeUp(&error, &detail), qPrintable(detail));
    // The armed wake-up is the same and still due when it was, and no timer is left open.
    QCOMPARE(power.wakeUpTimer(), armed);
    itimerspec left{};
    QCOMPARE(timerfd_gettime(armed, &left), 0);
    QVERIFY2(left.it_value.tv_sec > 116 * kSecondsPerMinute, qPrintable(QString::number(left.it_value.tv_sec)));
    QCOMPARE(openTimers(), timers);
    power.disarmWakeUp();

    // Without the right it says so, as arming would.
    bool dropped = false;
    bool checked = true;
    std::thread withoutRight([&] {
        dropped = dropWakeAlarmCapability();
        checked = power.checkWakeUp(&error, nullptr);
    });
    withoutRight.join();
    QVERIFY(dropped);
    QVERIFY(!checked);
    QCOMPARE(error, WakeUpError::NoPermission);
    QCOMPARE(openTimers(), timers - 1);
}

QTEST_GUILESS_MAIN(LogindPowerTest)
#include "tst_logindpower.moc"
