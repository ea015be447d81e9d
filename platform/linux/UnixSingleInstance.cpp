// SPDX-License-Identifier: MIT
// One copy per settings folder: a file lock and a local socket to the copy that holds it.
#include "platform/linux/UnixSingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kShowRequest = QByteArrayLiteral("show\n");
// The running copy's answer, written once its window has been asked to show itself. Only an
// answer tells a live copy: the kernel takes a connection for a hung one just the same.
const QByteArray kShownAnswer = QByteArrayLiteral("shown\n");
// Between tries to reach a copy that has taken the lock but may not be listening yet.
constexpr unsigned long kConnectPauseMs = 100;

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

} // namespace

UnixSingleInstance::UnixSingleInstance(const QString& folder, QObject* parent)
    : SingleInstance(parent)
    , m_folder(folder)
{
}

UnixSingleInstance::~UnixSingleInstance()
{
    if (m_server)
        m_server->close(); // removes the socket file while the lock is still held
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
        // Later starts find this copy instead of the silent one.
        m_error = listen() ? unanswered : unanswered + QStringLiteral("; ") + m_error;
        return Unanswered;
    }
    listen();
    return First;
}

bool UnixSingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = serverPath(m_folder);
    // Whatever is at the path was left by a copy that ended without cleaning up (the lock, now
    // ours, says that no copy of this folder runs) or by one that no longer answers.
    QLocalServer::removeServer(path);
    if (!m_server->listen(path)) {
        m_error = QStringLiteral("cannot listen at %1: %2").arg(path, m_server->errorString());
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &UnixSingleInstance::onNewConnection);
    return true;
}

void UnixSingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void UnixSingleInstance::onReadyRead(QLocalSocket* socket)
{
    while (socket->canReadLine()) {
        if (socket->readLine() != kShowRequest)
            continue;
        Q_EMIT showRequested();
        socket->write(kShownAnswer);
    }
}

bool UnixSingleInstance::askRunningCopy()
{
    const QString path = serverPath(m_folder);
    const QDeadlineTimer deadline(kAnswerBoundMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
            socket.write(kShowRequest);
            // The answer comes from the copy's event loop, which may still be starting up.
            while (!socket.canReadLine() && socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {}
            return socket.canReadLine() && socket.readLine() == kShownAnswer;
        }
        // The running copy may have taken the lock a moment ago and not be listening yet.
        QThread::msleep(kConnectPauseMs);
    }
    return false;
}
