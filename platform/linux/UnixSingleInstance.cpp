// SPDX-License-Identifier: MIT
// One copy per settings folder: a file lock and a local socket to the copy that holds it.
#include "platform/linux/UnixSingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray kShowRequest = QByteArrayLiteral("show\n");
// The running copy's answer, written once its window has been asked to show itself. Only an
// answer tells a live copy: the kernel takes a connection for a hung one just the same.
const QByteArray kShownAnswer = QByteArrayLiteral("shown\n");
// Longer than any request or answer: whoever sends more without a line's end is no copy.
constexpr qsizetype kLineBound = 64;
// Between tries to reach a copy that has taken the lock but may not be listening yet.
constexpr qint64 kConnectPauseMs = 100;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The folder as one spelling, links resolved, so that every way to name it gives one socket.
QString canonicalFolder(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir(folder).absolutePath() : canonical;
}

// False when the path does not fit into a socket address.
bool socketAddress(const QByteArray& path, sockaddr_un& address)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), path.size());
    return true;
}

// The other end runs as this user: in a shared temporary folder another user could have
// put a socket of their own at the path.
bool peerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

bool sendAll(int fd, const QByteArray& bytes)
{
    // A few bytes into an empty socket buffer: they go at once or not at all.
    return ::send(fd, bytes.constData(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT) == bytes.size();
}

// One later start's connection to the running copy: it asks for the window or is dropped,
// and is dropped anyway after a while, so that a client that says nothing keeps no socket.
class RequestConnection final : public QObject {
public:
    RequestConnection(int fd, QObject* parent)
        : QObject(parent)
        , m_fd(fd)
        , m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read, this))
    {
        QTimer::singleShot(UnixSingleInstance::kRequestBoundMs, this, &RequestConnection::finish);
    }
    ~RequestConnection() override
    {
        m_notifier->setEnabled(false);
        ::close(m_fd);
    }

    QSocketNotifier* notifier() const { return m_notifier; }

    // Reads what has come; returns the complete requests for the window in it.
    int readShowRequests()
    {
        int requests = 0;
        char buffer[256];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            if (n <= 0) {
                finish();
                break;
            }
            m_pending.append(buffer, n);
            qsizetype end;
            while ((end = m_pending.indexOf('\n')) >= 0) {
                if (m_pending.first(end + 1) == kShowRequest)
                    ++requests;
                m_pending.remove(0, end + 1);
            }
            if (m_pending.size() > kLineBound) {
                finish();
                break;
            }
        }
        return requests;
    }

    void answer()
    {
        if (!sendAll(m_fd, kShownAnswer))
            finish();
    }

    void finish()
    {
        m_notifier->setEnabled(false);
        deleteLater();
    }

private:
    int m_fd;
    QSocketNotifier* m_notifier;
    QByteArray m_pending;
};

// Sends the request over a connected socket and waits for the answer until the deadline.
bool exchange(int fd, const QDeadlineTimer& deadline)
{
    if (!peerIsThisUser(fd) || !sendAll(fd, kShowRequest))
        return false;
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() <= kLineBound) {
        pollfd wait{.fd = fd, .events = POLLIN, .revents = 0};
        // The answer comes from the copy's event loop, which may still be starting up.
        const int ready = ::poll(&wait, 1, static_cast<int>(std::max<qint64>(0, deadline.remainingTime())));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char buffer[64];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return false;
        answer.append(buffer, n);
    }
    return answer.startsWith(kShownAnswer);
}

} // namespace

UnixSingleInstance::UnixSingleInstance(const QString& folder, QObject* parent)
    : SingleInstance(parent)
    , m_folder(folder)
{
}

UnixSingleInstance::~UnixSingleInstance()
{
    if (m_listenFd >= 0) {
        delete m_listener;
        ::close(m_listenFd);
        ::unlink(m_listenPath.constData()); // while the lock is still held
    }
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

QString UnixSingleInstance::lockFilePath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral(".Korvalen.lock"));
}

QString UnixSingleInstance::serverPath(const QString& folder)
{
    // The session's private runtime folder when there is one; the shared temporary folder
    // otherwise, with the user's id in the name.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const bool privateRuntime = QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir();
    const QString base = privateRuntime ? runtime : QDir::tempPath();
    const QByteArray hash =
        QCryptographicHash::hash(canonicalFolder(folder).toUtf8(), QCryptographicHash::Sha256).toHex().left(20);
    return QStringLiteral("%1/korvalen-%2-%3").arg(base).arg(::getuid()).arg(QString::fromLatin1(hash));
}

bool UnixSingleInstance::openLockFile(const QByteArray& path)
{
    const QString shown = QFile::decodeName(path);
    // Only a regular file of its own: through a link the lock would create or take a file
    // elsewhere; a FIFO would block the start before the window shows, a device would be
    // opened for nothing. The look first spares such things an open; the check after the
    // open settles it for what was really opened.
    struct stat info {};
    if (::lstat(path.constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
        m_error = QStringLiteral("%1 is not a regular file").arg(shown);
        return false;
    }
    // Opening neither truncates nor writes: a later start leaves the file as it finds it.
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    m_lockFd = ::open(path.constData(), O_RDWR | O_CREAT | kFlags, 0600);
    if (m_lockFd < 0 && (errno == EACCES || errno == EROFS))
        m_lockFd = ::open(path.constData(), O_RDONLY | kFlags); // a read-only folder with the file in it
    if (m_lockFd < 0) {
        const int openError = errno;
        m_error = openError == ELOOP ? QStringLiteral("%1 is a symbolic link").arg(shown)
                                     : QStringLiteral("cannot open %1: %2").arg(shown, systemError(openError));
        return false;
    }
    if (::fstat(m_lockFd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(m_lockFd);
        m_lockFd = -1;
        m_error = QStringLiteral("%1 is not a regular file").arg(shown);
        return false;
    }
    return true;
}

UnixSingleInstance::Claim UnixSingleInstance::claim()
{
    m_error.clear();
    const QByteArray lockPath = QFile::encodeName(lockFilePath(m_folder));
    if (!openLockFile(lockPath))
        return Unguarded;
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        const int lockError = errno;
        ::close(m_lockFd);
        m_lockFd = -1;
        if (lockError != EWOULDBLOCK) {
            m_error = QStringLiteral("cannot lock %1: %2").arg(QFile::decodeName(lockPath), systemError(lockError));
            return Unguarded;
        }
        if (askRunningCopy())
            return AlreadyRunning;
        const QString unanswered = QStringLiteral("a copy holds %1 but did not answer at %2 within %3 s")
                                       .arg(QFile::decodeName(lockPath), serverPath(m_folder))
                                       .arg(kAnswerBoundMs / 1000);
        // Later starts find this copy instead of the silent one, once it listens.
        m_error = unanswered;
        return Unanswered;
    }
    return First;
}

bool UnixSingleInstance::listen()
{
    if (m_listener)
        return true;
    const QString shown = serverPath(m_folder);
    const QByteArray path = QFile::encodeName(shown);
    sockaddr_un address;
    if (!socketAddress(path, address)) {
        m_error = QStringLiteral("cannot listen at %1: the path is too long").arg(shown);
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        m_error = QStringLiteral("cannot listen at %1: %2").arg(shown, systemError(errno));
        return false;
    }
    // Whatever is at the path was left by a copy that ended without cleaning up (the lock, now
    // ours, says that no copy of this folder runs) or by one that no longer answers.
    ::unlink(path.constData());
    // Only this user may connect; each connection's peer is checked besides.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::chmod(path.constData(), 0600) != 0 || ::listen(fd, 16) != 0) {
        m_error = QStringLiteral("cannot listen at %1: %2").arg(shown, systemError(errno));
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_listenPath = path;
    m_listener = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_listener, &QSocketNotifier::activated, this, &UnixSingleInstance::acceptConnections);
    return true;
}

void UnixSingleInstance::acceptConnections()
{
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // nothing more waiting, or no descriptor left: the next call takes it
        }
        if (!peerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        auto* connection = new RequestConnection(fd, this);
        connect(connection->notifier(), &QSocketNotifier::activated, connection, [this, connection] {
            for (int requests = connection->readShowRequests(); requests > 0; --requests) {
                Q_EMIT showRequested();
                connection->answer();
            }
        });
    }
}

bool UnixSingleInstance::askRunningCopy()
{
    sockaddr_un address;
    if (!socketAddress(QFile::encodeName(serverPath(m_folder)), address))
        return false;
    const QDeadlineTimer deadline(kAnswerBoundMs);
    while (!deadline.hasExpired()) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return false;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            const bool answered = exchange(fd, deadline);
            ::close(fd);
            return answered;
        }
        const int connectError = errno;
        ::close(fd);
        // No socket yet, one left by a copy that died, or a full queue: the running copy may
        // have taken the lock a moment ago and not be listening yet.
        if (connectError != ENOENT && connectError != ECONNREFUSED && connectError != EAGAIN && connectError != EINTR)
            return false;
        QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>(deadline.remainingTime(), 0, kConnectPauseMs)));
    }
    return false;
}
