#include "app/SingleInstance.h"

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
#include <unistd.h>

namespace {

const QByteArray kShowRequest = QByteArrayLiteral("show\n");
// How long a later start keeps trying to reach a copy that has taken the lock but may not
// be listening yet.
constexpr int kConnectTries = 20;
constexpr unsigned long kConnectPauseMs = 100;
constexpr int kSendTimeoutMs = 2000;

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

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent)
    , m_folder(folder)
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close(); // removes the socket file while the lock is still held
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

QString SingleInstance::lockFilePath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral(".Korvalen.lock"));
}

QString SingleInstance::serverPath(const QString& folder)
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

SingleInstance::Claim SingleInstance::claim()
{
    m_error.clear();
    const QByteArray lockPath = QFile::encodeName(lockFilePath(m_folder));
    // Opening neither truncates nor writes: a later start leaves the file as it finds it.
    m_lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lockFd < 0 && (errno == EACCES || errno == EROFS))
        m_lockFd = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC); // a read-only folder with the file in it
    if (m_lockFd < 0) {
        m_error = QStringLiteral("cannot open %1: %2").arg(QFile::decodeName(lockPath), systemError(errno));
        return Unguarded;
    }
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        const int lockError = errno;
        ::close(m_lockFd);
        m_lockFd = -1;
        if (lockError != EWOULDBLOCK) {
            m_error = QStringLiteral("cannot lock %1: %2").arg(QFile::decodeName(lockPath), systemError(lockError));
            return Unguarded;
        }
        if (!askRunningCopy())
            m_error = QStringLiteral("a copy runs in %1 but does not answer at %2").arg(m_folder, serverPath(m_folder));
        return AlreadyRunning;
    }
    listen();
    return First;
}

void SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = serverPath(m_folder);
    // Whatever is at the path was left by a copy that ended without cleaning up: the lock,
    // now ours, says that no copy of this folder runs.
    QLocalServer::removeServer(path);
    if (!m_server->listen(path)) {
        m_error = QStringLiteral("cannot listen at %1: %2").arg(path, m_server->errorString());
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void SingleInstance::onReadyRead(QLocalSocket* socket)
{
    while (socket->canReadLine()) {
        if (socket->readLine() == kShowRequest)
            Q_EMIT showRequested();
    }
}

bool SingleInstance::askRunningCopy()
{
    const QString path = serverPath(m_folder);
    for (int attempt = 0; attempt < kConnectTries; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (socket.waitForConnected(kSendTimeoutMs)) {
            socket.write(kShowRequest);
            const bool sent = socket.waitForBytesWritten(kSendTimeoutMs) || socket.bytesToWrite() == 0;
            socket.disconnectFromServer();
            return sent;
        }
        // The running copy may have taken the lock a moment ago and not be listening yet.
        QThread::msleep(kConnectPauseMs);
    }
    return false;
}
