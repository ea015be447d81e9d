// SPDX-License-Identifier: MIT
// Connections to a message bus that a silent bus daemon cannot hold up.
#include "platform/linux/BusConnector.h"

#include <QFileInfo>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QStringList>
#include <QTimer>

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <unistd.h>

namespace {

// How long a socket whose queue of new connections is full is left before it is tried again.
constexpr int kFullQueuePauseMs = 20;

// Waits for the events on fd until the deadline; false at the deadline or when cancel is
// signalled.
bool WaitFor(int fd, short events, int cancel, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd fds[2] = {{fd, events, 0}, {cancel, POLLIN, 0}};
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return false;
        const int ready = poll(fds, 2, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || fds[1].revents != 0)
            return false;
        return true;
    }
}

// Whether a bus daemon listens at the socket and answers the start of the authentication
// before the deadline. Any answer will do: a daemon that refuses this program still answers,
// and the bus library then fails at once instead of waiting.
bool Answers(const sockaddr_un& address, socklen_t length, int cancel, const QDeadlineTimer& deadline)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool answered = false;
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0)
            break;
        if (errno != EAGAIN && errno != EINTR) {
            ::close(fd);
            return false;
        }
        // A full queue of new connections: a busy daemon, or one that no longer takes them.
        pollfd pause{cancel, POLLIN, 0};
        if (deadline.hasExpired() || poll(&pause, 1, kFullQueuePauseMs) != 0) {
            ::close(fd);
            return false;
        }
    }
    // The credentials byte, then the request to be known by the peer's credentials.
    const QByteArray request = QByteArray(1, '\0') + "AUTH EXTERNAL " + QByteArray::number(::getuid()).toHex() + "\r\n";
    if (::send(fd, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL) == request.size()) {
        QByteArray reply;
        while (!answered && WaitFor(fd, POLLIN, cancel, deadline)) {
            char buffer[256];
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (got <= 0)
                break;
            reply.append(buffer, got);
            answered = reply.contains("\r\n");
        }
    }
    ::close(fd);
    return answered;
}

// The socket of one entry of a bus address ("unix:path=..." or "unix:abstract=..."); false
// for an entry of another kind.
bool SocketOf(const QString& entry, sockaddr_un* address, socklen_t* length)
{
    if (!entry.startsWith(QLatin1String("unix:")))
        return false;
    for (const QString& pair : entry.mid(5).split(QLatin1Char(','))) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        const QString key = pair.left(equals);
        if (equals < 0 || (key != QLatin1String("path") && key != QLatin1String("abstract")))
            continue;
        const QByteArray value = QByteArray::fromPercentEncoding(pair.mid(equals + 1).toUtf8());
        const bool abstract = key == QLatin1String("abstract");
        const qsizetype offset = abstract ? 1 : 0;
        if (value.isEmpty() || offset + value.size() >= qsizetype(sizeof address->sun_path))
            return false;
        *address = sockaddr_un{};
        address->sun_family = AF_UNIX;
        std::memcpy(address->sun_path + offset, value.constData(), static_cast<size_t>(value.size()));
        *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + value.size() + (abstract ? 0 : 1));
        return true;
    }
    return false;
}

// The first entry of the address (entries are separated by ';') whose bus answers before the
// deadline; an entry that is no local socket is taken as it stands, as it cannot be tried
// beforehand. Empty when none will do.
QString AnsweringEntry(const QString& address, int cancel, const QDeadlineTimer& deadline)
{
    for (const QString& entry : address.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        sockaddr_un socketAddress{};
        socklen_t length = 0;
        if (!SocketOf(entry, &socketAddress, &length))
            return entry;
        if (Answers(socketAddress, length, cancel, deadline))
            return entry;
        if (deadline.hasExpired())
            break;
    }
    return QString();
}

} // namespace

// What the worker and the owner's thread share of one attempt.
struct BusConnector::Attempt {
    std::mutex mutex;
    bool finished = false;
    bool connected = false;
    int cancel = -1; // an event that ends the wait for a silent bus at once

    Attempt()
        : cancel(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
    }
    ~Attempt()
    {
        if (cancel >= 0)
            ::close(cancel);
    }
};

QString BusConnector::sessionBusAddress()
{
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return address;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString socket = runtime + QStringLiteral("/bus");
    if (!runtime.isEmpty() && QFileInfo::exists(socket))
        return QStringLiteral("unix:path=") + socket;
    return QString();
}

BusConnector::BusConnector(QString connectionName, std::chrono::milliseconds bound, QObject* parent)
    : QObject(parent)
    , m_name(std::move(connectionName))
    , m_bound(bound)
{
}

BusConnector::~BusConnector()
{
    if (m_attempt && m_attempt->cancel >= 0) {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_attempt->cancel, &one, sizeof one);
    }
    if (m_worker.joinable())
        m_worker.join();
    if (m_attempt && m_attempt->connected)
        QDBusConnection::disconnectFromBus(m_name);
}

bool BusConnector::reapFinished()
{
    if (!m_attempt)
        return true;
    {
        std::lock_guard<std::mutex> lock(m_attempt->mutex);
        if (!m_attempt->finished)
            return false;
    }
    if (m_worker.joinable())
        m_worker.join();
    return true;
}

void BusConnector::connectTo(const QString& address)
{
    if (!reapFinished() || isConnected())
        return;
    if (m_attempt && m_attempt->connected) {
        // The bus went away: nothing of the old connection is kept.
        QDBusConnection::disconnectFromBus(m_name);
    }
    m_attempt = std::make_shared<Attempt>();
    if (address.isEmpty() || m_attempt->cancel < 0) {
        m_attempt->finished = true;
        return;
    }
    const std::shared_ptr<Attempt> attempt = m_attempt;
    m_worker = std::thread([this, attempt, address, name = m_name, bound = m_bound] {
        const QDeadlineTimer deadline(bound);
        const QString entry = AnsweringEntry(address, attempt->cancel, deadline);
        bool connected = false;
        if (!entry.isEmpty()) {
            connected = QDBusConnection::connectToBus(entry, name).isConnected();
            // Nothing is kept of a failed attempt, so that a bus that comes up later is found.
            if (!connected)
                QDBusConnection::disconnectFromBus(name);
        }
        {
            std::lock_guard<std::mutex> lock(attempt->mutex);
            attempt->finished = true;
            attempt->connected = connected;
        }
        // The owner joins this thread before it goes, so it is there to take the report; a
        // report still queued when it goes goes with it.
        QMetaObject::invokeMethod(
            this,
            [this, attempt, connected] {
                if (m_attempt == attempt)
                    Q_EMIT attemptEnded(connected);
            },
            Qt::QueuedConnection);
    });
}

bool BusConnector::waitConnected()
{
    if (!m_attempt)
        return false;
    const auto finished = [attempt = m_attempt] {
        std::lock_guard<std::mutex> lock(attempt->mutex);
        return attempt->finished;
    };
    if (finished())
        return isConnected();
    // This thread's events go on meanwhile (the window's clock and alarm among them): the
    // attempt's end is reported to this object, queued, and the bound ends the wait anyway.
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &BusConnector::attemptEnded, &loop, &QEventLoop::quit);
    bound.start(m_bound);
    loop.exec();
    return isConnected();
}

bool BusConnector::isConnected() const
{
    if (!m_attempt)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_attempt->mutex);
        if (!m_attempt->finished || !m_attempt->connected)
            return false;
    }
    return QDBusConnection(m_name).isConnected();
}
