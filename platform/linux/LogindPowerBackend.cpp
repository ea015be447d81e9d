// SPDX-License-Identifier: MIT
// Power back end over the login manager on the system bus and a kernel alarm timer.
#include "platform/linux/LogindPowerBackend.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>

#include <sys/timerfd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");

// A lock refused at a resume (the login manager may still be finishing the sleep) is asked
// again this many times in all, this long apart.
constexpr int kLockAttempts = 5;
constexpr std::chrono::milliseconds kLockRetryInterval(1000);
// How far ahead the wake-up that only tries the right is set: it is closed long before.
constexpr int kCheckWakeUpMinutes = 24 * 60;

QString NextConnectionName(const char* bus)
{
    static std::atomic<int> serial{0};
    return QStringLiteral("korvalen-power-%1-%2").arg(QLatin1String(bus)).arg(++serial);
}

// Read at each connection (the bus library reads it only once per process).
QString SystemBusAddress()
{
    const QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    return address.isEmpty() ? QStringLiteral("unix:path=/var/run/dbus/system_bus_socket") : address;
}

// A one-shot timer on the alarm clock of the kernel, due the given minutes from now; -1 and
// errno on failure.
int ArmAlarmTimer(int minutes, std::int64_t* due)
{
    const int fd = timerfd_create(CLOCK_REALTIME_ALARM, TFD_CLOEXEC | TFD_NONBLOCK);
    if (fd < 0)
        return -1;
    // An absolute due time: a relative zero would disarm the timer instead of making it due.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    itimerspec when{};
    when.it_value.tv_sec = now.tv_sec + static_cast<time_t>(minutes) * 60;
    when.it_value.tv_nsec = now.tv_nsec;
    if (timerfd_settime(fd, TFD_TIMER_ABSTIME, &when, nullptr) != 0) {
        const int code = errno;
        ::close(fd);
        errno = code;
        return -1;
    }
    if (due)
        *due = when.it_value.tv_sec;
    return fd;
}

bool WakeUpFailed(int code, WakeUpError* error, QString* detail)
{
    if (error) {
        *error = (code == EPERM || code == EACCES)                  ? WakeUpError::NoPermission
            : (code == EINVAL || code == ENODEV || code == ENOTSUP) ? WakeUpError::NoAlarmTimer
                                                                    : WakeUpError::Other;
    }
    if (detail)
        *detail = QString::fromLocal8Bit(std::strerror(code));
    return false;
}

QDBusMessage LogindCall(const QString& method)
{
    return QDBusMessage::createMethodCall(kLogindService, kLogindPath, kLogindManager, method);
}

// Errors that mean no login manager answered at all.
// The answer to a call, waited for while this thread's events go on (a nested event loop: the
// window's clock and alarm are not held up); the call's own timeout ends the wait, and the
// bound does if the bus library never says so.
QDBusMessage AnswerServingEvents(const QDBusPendingCall& call, std::chrono::milliseconds bound)
{
    QDBusPendingCallWatcher watcher(call);
    if (!watcher.isFinished()) {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        limit.start(bound + std::chrono::seconds(1));
        loop.exec();
    }
    if (!watcher.isFinished())
        return QDBusMessage::createError(QDBusError::NoReply, QStringLiteral("no answer in time"));
    return watcher.reply();
}

bool IsNoAnswer(const QDBusError& error)
{
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
    case QDBusError::Disconnected:
    case QDBusError::NoServer: return true;
    default: return false;
    }
}

} // namespace

LogindPowerBackend::LogindPowerBackend(std::chrono::milliseconds callBound, std::chrono::milliseconds resumeBound,
                                       QObject* parent)
    : PowerBackend(parent)
    , m_callBound(callBound)
    , m_resumeBound(resumeBound)
    , m_system(NextConnectionName("system"), callBound)
    , m_session(NextConnectionName("session"), callBound)
{
    connect(&m_system, &BusConnector::attemptEnded, this, &LogindPowerBackend::onSystemBusAttempt);
    connect(&m_session, &BusConnector::attemptEnded, this, [this](bool connected) {
        if (connected)
            inhibitScreenSaver();
    });
    for (Lock* lock : {&m_sleepLock, &m_lidLock}) {
        lock->retry.setSingleShot(true);
        lock->retry.setInterval(kLockRetryInterval);
        connect(&lock->retry, &QTimer::timeout, this, [this, lock] { ask(*lock); });
    }
}

LogindPowerBackend::~LogindPowerBackend()
{
    // The bus connections close with their connectors, and the locks with their descriptors.
    disarmWakeUp();
}

void LogindPowerBackend::startSystemBus()
{
    if (m_system.isConnected())
        return;
    // A watch of a connection that went away went with it.
    m_bWatching = false;
    m_system.connectTo(SystemBusAddress());
}

bool LogindPowerBackend::connectSystemBus()
{
    startSystemBus();
    return m_system.waitConnected();
}

void LogindPowerBackend::onSystemBusAttempt(bool connected)
{
    if (!connected)
        return;
    if (m_bWatchWanted)
        watchResume();
    ask(m_sleepLock);
    ask(m_lidLock);
}

int LogindPowerBackend::canSuspend()
{
    if (!connectSystemBus())
        return 0;
    const QDBusMessage reply =
        AnswerServingEvents(m_system.connection().asyncCall(LogindCall(QStringLiteral("CanSuspend")),
                                                            static_cast<int>(m_callBound.count())),
                            m_callBound);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return IsNoAnswer(QDBusError(reply)) ? -2 : -4;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1
        || reply.arguments().at(0).metaType() != QMetaType::fromType<QString>())
        return -4;
    const QString answer = reply.arguments().at(0).toString();
    if (answer == QLatin1String("yes") || answer == QLatin1String("challenge"))
        return 1;
    if (answer == QLatin1String("no") || answer == QLatin1String("na"))
        return -3;
    return -4;
}

bool LogindPowerBackend::armWakeUp(int minutes, WakeUpError* error, QString* detail)
{
    disarmWakeUp();
    const int fd = ArmAlarmTimer(minutes, &m_wakeDue);
    if (fd < 0)
        return WakeUpFailed(errno, error, detail);
    m_wakeFd = fd;
    return true;
}

void LogindPowerBackend::disarmWakeUp()
{
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
        m_wakeFd = -1;
    }
}

bool LogindPowerBackend::checkWakeUp(WakeUpError* error, QString* detail)
{
    // A timer of its own, closed at once: an armed wake-up is not touched.
    const int fd = ArmAlarmTimer(kCheckWakeUpMinutes, nullptr);
    if (fd < 0)
        return WakeUpFailed(errno, error, detail);
    ::close(fd);
    return true;
}

QString LogindPowerBackend::wakeUpRightAdvice() const
{
    return QStringLiteral("Korvalen にタイマーでコンピューターを起動する権限を与えるには、"
                          "管理者として次のコマンドを実行してから Korvalen を起動し直してください:\n"
                          "setcap cap_wake_alarm+ep %1")
        .arg(QCoreApplication::applicationFilePath());
}

bool LogindPowerBackend::wokenByWakeUp() const
{
    if (m_wakeFd < 0)
        return false;
    std::uint64_t expirations = 0;
    if (::read(m_wakeFd, &expirations, sizeof expirations) == static_cast<ssize_t>(sizeof expirations)
        && expirations > 0)
        return true;
    // Awake at or after the due time with the wake-up armed: the kernel may not have counted
    // the expiry yet when the resume is announced.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec >= m_wakeDue;
}

void LogindPowerBackend::watchResume()
{
    m_bWatchWanted = true;
    if (m_bWatching)
        return;
    if (!m_system.isConnected()) {
        startSystemBus();
        return;
    }
    m_bWatching = m_system.connection().connect(kLogindService, kLogindPath, kLogindManager,
                                                QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
}

void LogindPowerBackend::onPrepareForSleep(bool start)
{
    if (start)
        return;
    m_bResumeSeen = true;
    // Woken for an alarm: a lid left shut would send the machine back to sleep at once.
    if (wokenByWakeUp())
        want(m_lidLock);
    Q_EMIT resumed();
}

bool LogindPowerBackend::suspend(SuspendError* error, QString* detail)
{
    const auto failed = [error, detail](SuspendError why, const QString& what) {
        if (error)
            *error = why;
        if (detail)
            *detail = what;
        return false;
    };
    if (m_bSuspending)
        return failed(SuspendError::Busy, QString());
    if (connectSystemBus())
        watchResume();
    if (!m_bWatching)
        return failed(SuspendError::NoBus, QString());
    m_bSuspending = true;
    m_bResumeSeen = false;

    // The window's own timers go on while we wait; the wait ends with the announced resume,
    // a refusal, or the bound.
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &PowerBackend::resumed, &loop, &QEventLoop::quit);

    QDBusMessage call = LogindCall(QStringLiteral("Suspend"));
    call << false; // not interactive: no password prompt
    QDBusPendingCallWatcher watcher(m_system.connection().asyncCall(call, static_cast<int>(m_callBound.count())));
    bool refused = false;
    QString refusal;
    connect(&watcher, &QDBusPendingCallWatcher::finished, &loop,
            [&refused, &refusal, &loop](QDBusPendingCallWatcher* w) {
                if (w->isError()) {
                    refused = true;
                    const QDBusError why = w->error();
                    refusal = why.message().isEmpty() ? why.name() : why.message();
                    loop.quit();
                }
            });
    bound.start(m_resumeBound);
    if (!refused && !m_bResumeSeen)
        loop.exec();
    m_bSuspending = false;
    if (m_bResumeSeen)
        return true;
    return refused ? failed(SuspendError::Refused, refusal) : failed(SuspendError::NoResume, QString());
}

void LogindPowerBackend::want(Lock& lock)
{
    // A new round of asking, unless one is under way or the lock is held.
    if (!lock.asking && !lock.retry.isActive() && !lock.fd.isValid())
        lock.refusals = 0;
    lock.wanted = true;
    ask(lock);
}

void LogindPowerBackend::ask(Lock& lock)
{
    if (!lock.wanted || lock.asking || lock.fd.isValid() || lock.refusals >= kLockAttempts)
        return;
    if (!m_system.isConnected()) {
        startSystemBus(); // asked once the bus answers
        return;
    }
    lock.retry.stop();
    QDBusMessage call = LogindCall(QStringLiteral("Inhibit"));
    call << lock.what << QStringLiteral("Korvalen") << lock.why << QStringLiteral("block");
    lock.asking = true;
    auto* watcher =
        new QDBusPendingCallWatcher(m_system.connection().asyncCall(call, static_cast<int>(m_callBound.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, &lock](QDBusPendingCallWatcher* w) {
        // The reply holds a copy of the descriptor: it goes with the watcher, so that a lock
        // no longer wanted is let go.
        w->deleteLater();
        lock.asking = false;
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
        if (!lock.wanted)
            return;
        if (!reply.isError() && reply.value().isValid()) {
            lock.fd = reply.value();
            return;
        }
        if (++lock.refusals < kLockAttempts)
            lock.retry.start();
    });
}

void LogindPowerBackend::alarmEnded()
{
    m_lidLock.wanted = false;
    m_lidLock.retry.stop();
    m_lidLock.fd = QDBusUnixFileDescriptor();
}

void LogindPowerBackend::stayAwake()
{
    want(m_sleepLock);
    m_bScreenSaverWanted = true;
    inhibitScreenSaver();
}

void LogindPowerBackend::inhibitScreenSaver()
{
    if (!m_bScreenSaverWanted || m_bScreenSaverInhibited)
        return;
    if (!m_session.isConnected()) {
        m_session.connectTo(BusConnector::sessionBusAddress()); // asked once the bus answers
        return;
    }
    // The display: the session's screen saver, asked once without waiting for its answer.
    // The inhibit lasts as long as this connection, that is until the program ends.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("Inhibit"));
    call << QStringLiteral("Korvalen") << QStringLiteral("The machine was woken for an alarm");
    m_session.connection().asyncCall(call, static_cast<int>(m_callBound.count()));
    m_bScreenSaverInhibited = true;
}
