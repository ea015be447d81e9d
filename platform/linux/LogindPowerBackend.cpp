// SPDX-License-Identifier: MIT
// Power back end over the login manager on the system bus and a kernel alarm timer.
#include "platform/linux/LogindPowerBackend.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QTimer>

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

QString NextConnectionName()
{
    static std::atomic<int> serial{0};
    return QStringLiteral("korvalen-power-%1").arg(++serial);
}

QDBusMessage LogindCall(const QString& method)
{
    return QDBusMessage::createMethodCall(kLogindService, kLogindPath, kLogindManager, method);
}

// Errors that mean no login manager answered at all.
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
    , m_connectionName(NextConnectionName())
{
}

LogindPowerBackend::~LogindPowerBackend()
{
    disarmWakeUp();
    if (m_bConnected)
        QDBusConnection::disconnectFromBus(m_connectionName);
}

bool LogindPowerBackend::connectSystemBus()
{
    if (m_bConnected) {
        if (QDBusConnection(m_connectionName).isConnected())
            return true;
        // The bus went away, and the watch for resumes with it: the next use connects anew.
        QDBusConnection::disconnectFromBus(m_connectionName);
        m_bConnected = false;
        m_bWatching = false;
    }
    // A connection of our own, closed at the end, which drops the inhibitor lock with it. The
    // address is read at each connection (the bus library reads it only once per process).
    QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    if (address.isEmpty())
        address = QStringLiteral("unix:path=/var/run/dbus/system_bus_socket");
    if (!QDBusConnection::connectToBus(address, m_connectionName).isConnected()) {
        // Nothing is kept of a failed attempt, so that a bus that comes up later is found.
        QDBusConnection::disconnectFromBus(m_connectionName);
        return false;
    }
    m_bConnected = true;
    return true;
}

int LogindPowerBackend::canSuspend()
{
    if (!connectSystemBus())
        return 0;
    const QDBusMessage reply =
        QDBusConnection(m_connectionName)
            .call(LogindCall(QStringLiteral("CanSuspend")), QDBus::Block, static_cast<int>(m_callBound.count()));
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
    WakeUpError failure = WakeUpError::None;
    int fd = timerfd_create(CLOCK_REALTIME_ALARM, TFD_CLOEXEC);
    int code = errno;
    if (fd >= 0) {
        // An absolute due time: a relative zero would disarm the timer instead of making it due.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        itimerspec due{};
        due.it_value.tv_sec = now.tv_sec + static_cast<time_t>(minutes) * 60;
        due.it_value.tv_nsec = now.tv_nsec;
        if (timerfd_settime(fd, TFD_TIMER_ABSTIME, &due, nullptr) == 0) {
            m_wakeFd = fd;
            return true;
        }
        code = errno;
        ::close(fd);
    }
    failure = (code == EPERM || code == EACCES)                 ? WakeUpError::NoPermission
        : (code == EINVAL || code == ENODEV || code == ENOTSUP) ? WakeUpError::NoAlarmTimer
                                                                : WakeUpError::Other;
    if (error)
        *error = failure;
    if (detail)
        *detail = QString::fromLocal8Bit(std::strerror(code));
    return false;
}

void LogindPowerBackend::disarmWakeUp()
{
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
        m_wakeFd = -1;
    }
}

void LogindPowerBackend::watchResume()
{
    if (m_bWatching || !connectSystemBus())
        return;
    m_bWatching = QDBusConnection(m_connectionName)
                      .connect(kLogindService, kLogindPath, kLogindManager, QStringLiteral("PrepareForSleep"), this,
                               SLOT(onPrepareForSleep(bool)));
}

void LogindPowerBackend::onPrepareForSleep(bool start)
{
    if (start)
        return;
    m_bResumeSeen = true;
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
    QDBusPendingCallWatcher watcher(
        QDBusConnection(m_connectionName).asyncCall(call, static_cast<int>(m_callBound.count())));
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

void LogindPowerBackend::stayAwake()
{
    if (!m_sleepLock.isValid() && connectSystemBus()) {
        QDBusMessage call = LogindCall(QStringLiteral("Inhibit"));
        call << QStringLiteral("sleep:idle") << QStringLiteral("Korvalen")
             << QStringLiteral("The machine was woken for an alarm") << QStringLiteral("block");
        const QDBusMessage reply =
            QDBusConnection(m_connectionName).call(call, QDBus::Block, static_cast<int>(m_callBound.count()));
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1)
            m_sleepLock = reply.arguments().at(0).value<QDBusUnixFileDescriptor>();
    }
    if (!m_bScreenSaverInhibited) {
        // The display: the session's screen saver, asked once without waiting for its answer.
        // The inhibit lasts as long as the session's connection, that is until the program ends.
        QDBusConnection session = QDBusConnection::sessionBus();
        if (session.isConnected()) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("Inhibit"));
            call << QStringLiteral("Korvalen") << QStringLiteral("The machine was woken for an alarm");
            session.asyncCall(call, static_cast<int>(m_callBound.count()));
            m_bScreenSaverInhibited = true;
        }
    }
}
