// SPDX-License-Identifier: MIT
// One copy per settings folder: a later start in the same folder is refused and the running
// copy is asked to show itself; another folder is no concern of it; a copy that died, however
// it died, blocks nobody; a copy that holds the folder but does not answer has a copy started
// beside it; a folder that cannot be locked, or a lock path that is no regular file, lets the
// copy run.
#include "platform/linux/UnixSingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A process that takes the folder's lock as a running copy does and then waits to be killed.
// Listening, it also takes connections at the folder's socket, as the kernel does for a hung
// copy, and never reads or answers them.
class LockHolder {
public:
    enum Socket { NoSocket, SilentSocket };

    explicit LockHolder(const QString& folder, Socket socket = NoSocket)
    {
        const QByteArray path = QFile::encodeName(UnixSingleInstance::lockFilePath(folder));
        const QByteArray server = QFile::encodeName(UnixSingleInstance::serverPath(folder));
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0600);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                ::_exit(1);
            if (socket == SilentSocket) {
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                if (server.size() >= qsizetype(sizeof address.sun_path))
                    ::_exit(1);
                std::memcpy(address.sun_path, server.constData(), server.size());
                ::unlink(server.constData());
                const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
                if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
                    || ::listen(listener, 8) != 0)
                    ::_exit(1);
            }
            const char byte = 'x';
            if (::write(ready[1], &byte, 1) != 1)
                ::_exit(1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        m_locked = m_pid > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~LockHolder() { kill(); }

    bool locked() const { return m_locked; }
    // Ends the holder as a crash would, with no chance to clean up.
    void kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    bool m_locked = false;
};

// A copy that has claimed its folder and answers on a thread of its own, as the program does
// from its window's event loop while a later start waits for the answer.
class AnsweringCopy {
public:
    explicit AnsweringCopy(std::unique_ptr<SingleInstance> instance)
        : m_instance(instance.release())
    {
        QObject::connect(m_instance, &SingleInstance::showRequested, &m_counter, [this] { ++m_shown; });
        m_instance->moveToThread(&m_thread);
        m_thread.start();
    }
    ~AnsweringCopy()
    {
        QMetaObject::invokeMethod(
            m_instance, [instance = m_instance] { delete instance; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    // How often it was asked to show itself, as seen on the test's thread.
    int shown() const { return m_shown; }

private:
    QThread m_thread;
    QObject m_counter;
    SingleInstance* m_instance;
    int m_shown = 0;
};

enum Listening { Listen, DoNotListenYet };

// A copy that claimed its folder as expected and, unless told otherwise, listens as the
// program does once its window is up.
std::unique_ptr<SingleInstance> claimed(const QString& folder, SingleInstance::Claim expected,
                                        Listening listening = Listen)
{
    auto instance = std::make_unique<UnixSingleInstance>(folder);
    const SingleInstance::Claim claim = instance->claim();
    if (claim != expected) {
        qWarning("claim %d, expected %d: %s", claim, expected, qPrintable(instance->error()));
        return nullptr;
    }
    if (listening == Listen && !instance->listen()) {
        qWarning("cannot listen: %s", qPrintable(instance->error()));
        return nullptr;
    }
    return instance;
}

// A client of the running copy's socket that is no later start of the program.
class RawClient {
public:
    explicit RawClient(const QString& folder)
        : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        const QByteArray path = QFile::encodeName(UnixSingleInstance::serverPath(folder));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), std::min(path.size(), qsizetype(sizeof address.sun_path - 1)));
        m_connected = m_fd >= 0 && ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool connected() const { return m_connected; }
    bool send(const QByteArray& bytes)
    {
        return ::send(m_fd, bytes.constData(), bytes.size(), MSG_NOSIGNAL) == bytes.size();
    }
    // Whether the other end closed the connection within the time, reading what it sent.
    bool closedWithin(int milliseconds)
    {
        QDeadlineTimer deadline(milliseconds);
        char buffer[64];
        for (;;) {
            pollfd wait{.fd = m_fd, .events = POLLIN, .revents = 0};
            if (::poll(&wait, 1, static_cast<int>(deadline.remainingTime())) <= 0)
                return false;
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                return n == 0 || errno == ECONNRESET;
        }
    }

private:
    int m_fd;
    bool m_connected = false;
};

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void laterStartInSameFolderIsRefusedAndShowsTheFirst_data();
    void laterStartInSameFolderIsRefusedAndShowsTheFirst();
    void laterStartWaitsForTheFirstToListen();
    void otherFolderRunsSideBySide();
    void killedCopyBlocksNobody_data();
    void killedCopyBlocksNobody();
    void clientThatIsNoLaterStartBlocksNobody_data();
    void clientThatIsNoLaterStartBlocksNobody();
    void copyThatDoesNotAnswerGetsOneBeside_data();
    void copyThatDoesNotAnswerGetsOneBeside();
    void lockPathThatIsNoRegularFileIsLeftAlone_data();
    void lockPathThatIsNoRegularFileIsLeftAlone();
    void missingFolderStillRuns();
};

void SingleInstanceTest::laterStartInSameFolderIsRefusedAndShowsTheFirst_data()
{
    // clang-format off
    QTest::addColumn<QString>("laterSpelling"); // how the later start names the same folder
    QTest::newRow("same path")      << "";
    QTest::newRow("through a link") << "link";
    QTest::newRow("with a dot")     << "link/.";
    // clang-format on
}

void SingleInstanceTest::laterStartInSameFolderIsRefusedAndShowsTheFirst()
{
    QFETCH(QString, laterSpelling);
    QTemporaryDir base;
    const QString folder = base.filePath(QStringLiteral("settings"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::link(folder, base.filePath(QStringLiteral("link"))));

    auto instance = claimed(folder, SingleInstance::First);
    QVERIFY(instance);
    QVERIFY2(instance->error().isEmpty(), qPrintable(instance->error()));
    AnsweringCopy first(std::move(instance));
    const QFileInfo lock(UnixSingleInstance::lockFilePath(folder));
    const QDateTime lockTime = lock.lastModified();

    UnixSingleInstance later(laterSpelling.isEmpty() ? folder : base.filePath(laterSpelling));
    QCOMPARE(later.claim(), SingleInstance::AlreadyRunning);
    QVERIFY2(later.error().isEmpty(), qPrintable(later.error()));
    // The answer came after the window was asked for.
    QTRY_COMPARE_WITH_TIMEOUT(first.shown(), 1, 10000);
    // The refused start wrote nothing, not even into the lock file.
    QCOMPARE(QFileInfo(lock.filePath()).size(), 0);
    QCOMPARE(QFileInfo(lock.filePath()).lastModified(), lockTime);

    // Each later start asks again.
    UnixSingleInstance third(folder);
    QCOMPARE(third.claim(), SingleInstance::AlreadyRunning);
    QTRY_COMPARE_WITH_TIMEOUT(first.shown(), 2, 10000);
}

void SingleInstanceTest::otherFolderRunsSideBySide()
{
    QTemporaryDir one;
    QTemporaryDir two;
    QVERIFY(UnixSingleInstance::serverPath(one.path()) != UnixSingleInstance::serverPath(two.path()));
    UnixSingleInstance first(one.path());
    UnixSingleInstance second(two.path());
    QCOMPARE(first.claim(), SingleInstance::First);
    QCOMPARE(second.claim(), SingleInstance::First);
    QVERIFY2(second.error().isEmpty(), qPrintable(second.error()));
}

void SingleInstanceTest::laterStartWaitsForTheFirstToListen()
{
    // The first copy has its lock but its window is not up yet, so it does not listen.
    QTemporaryDir folder;
    auto first = claimed(folder.path(), SingleInstance::First, DoNotListenYet);
    QVERIFY(first);
    UnixSingleInstance later(folder.path());
    auto claim = std::async(std::launch::async, [&later] { return later.claim(); });
    QCOMPARE(claim.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);

    QVERIFY2(first->listen(), qPrintable(first->error()));
    AnsweringCopy running(std::move(first));
    QCOMPARE(claim.get(), SingleInstance::AlreadyRunning);
    QVERIFY2(later.error().isEmpty(), qPrintable(later.error()));
    QTRY_COMPARE_WITH_TIMEOUT(running.shown(), 1, 10000);
}

void SingleInstanceTest::killedCopyBlocksNobody_data()
{
    QTest::addColumn<bool>("leftSocket");
    // A copy killed while listening leaves its socket file, which refuses connections.
    QTest::newRow("socket left behind") << true;
    QTest::newRow("file left at the socket's path") << false;
}

void SingleInstanceTest::killedCopyBlocksNobody()
{
    QFETCH(bool, leftSocket);
    QTemporaryDir folder;
    LockHolder holder(folder.path(), leftSocket ? LockHolder::SilentSocket : LockHolder::NoSocket);
    QVERIFY(holder.locked());
    // It dies without cleaning up: its lock goes with it, what is at the socket's path stays.
    holder.kill();
    const QString server = UnixSingleInstance::serverPath(folder.path());
    if (!leftSocket) {
        QFile stale(server);
        QVERIFY(stale.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFileInfo::exists(server));
    auto next = claimed(folder.path(), SingleInstance::First);
    QVERIFY(next);
    QVERIFY2(next->error().isEmpty(), qPrintable(next->error()));
    // And it is reachable in its turn.
    AnsweringCopy running(std::move(next));
    UnixSingleInstance later(folder.path());
    QCOMPARE(later.claim(), SingleInstance::AlreadyRunning);
    QTRY_COMPARE_WITH_TIMEOUT(running.shown(), 1, 10000);
}

void SingleInstanceTest::clientThatIsNoLaterStartBlocksNobody_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("says");
    QTest::addColumn<int>("droppedWithinMs"); // the running copy closes the connection by then
    QTest::newRow("says nothing")         << QByteArray()                << UnixSingleInstance::kRequestBoundMs + 5000;
    QTest::newRow("another request")      << QByteArray("quit\n")        << UnixSingleInstance::kRequestBoundMs + 5000;
    QTest::newRow("a line with no end")   << QByteArray(4096, 'x')       << 5000;
    // clang-format on
}

void SingleInstanceTest::clientThatIsNoLaterStartBlocksNobody()
{
    QFETCH(QByteArray, says);
    QFETCH(int, droppedWithinMs);
    QTemporaryDir folder;
    auto instance = claimed(folder.path(), SingleInstance::First);
    QVERIFY(instance);
    AnsweringCopy running(std::move(instance));

    RawClient client(folder.path());
    QVERIFY(client.connected());
    QVERIFY(client.send(says));
    // A later start meanwhile is answered at once, and the client's words showed nothing.
    UnixSingleInstance later(folder.path());
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(later.claim(), SingleInstance::AlreadyRunning);
    QVERIFY2(waited.elapsed() < UnixSingleInstance::kAnswerBoundMs, qPrintable(QString::number(waited.elapsed())));
    QTRY_COMPARE_WITH_TIMEOUT(running.shown(), 1, 10000);
    // The running copy does not keep the client's socket for ever.
    QVERIFY(client.closedWithin(droppedWithinMs));
    QCOMPARE(running.shown(), 1);
}

void SingleInstanceTest::copyThatDoesNotAnswerGetsOneBeside_data()
{
    QTest::addColumn<int>("socket");
    // A hung copy: the kernel takes the connection, nobody reads it.
    QTest::newRow("hung copy") << int(LockHolder::SilentSocket);
    // Another user's copy in a shared folder: its socket is not where this user looks.
    QTest::newRow("copy with no socket here") << int(LockHolder::NoSocket);
}

void SingleInstanceTest::copyThatDoesNotAnswerGetsOneBeside()
{
    QFETCH(int, socket);
    QTemporaryDir folder;
    LockHolder holder(folder.path(), static_cast<LockHolder::Socket>(socket));
    QVERIFY(holder.locked());

    QElapsedTimer waited;
    waited.start();
    auto beside = claimed(folder.path(), SingleInstance::Unanswered);
    QVERIFY(beside);
    // A short wait, not for ever; the slack is for a loaded machine.
    QVERIFY2(waited.elapsed() < UnixSingleInstance::kAnswerBoundMs + 5000,
             qPrintable(QString::number(waited.elapsed())));
    QVERIFY2(beside->error().contains(UnixSingleInstance::lockFilePath(folder.path())), qPrintable(beside->error()));
    QVERIFY2(beside->error().contains(QStringLiteral("did not answer")), qPrintable(beside->error()));

    // The copy started beside takes the requests that the silent one cannot answer.
    AnsweringCopy running(std::move(beside));
    UnixSingleInstance later(folder.path());
    QCOMPARE(later.claim(), SingleInstance::AlreadyRunning);
    QVERIFY2(later.error().isEmpty(), qPrintable(later.error()));
    QTRY_COMPARE_WITH_TIMEOUT(running.shown(), 1, 10000);
}

void SingleInstanceTest::lockPathThatIsNoRegularFileIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to a missing file elsewhere") << QStringLiteral("dangling link");
    QTest::newRow("link to a file elsewhere") << QStringLiteral("link");
    QTest::newRow("FIFO that only its owner may read") << QStringLiteral("fifo");
    QTest::newRow("folder") << QStringLiteral("folder");
}

void SingleInstanceTest::lockPathThatIsNoRegularFileIsLeftAlone()
{
    QFETCH(QString, kind);
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QString lockPath = UnixSingleInstance::lockFilePath(folder.path());
    const QByteArray lock = QFile::encodeName(lockPath);
    const QString target = elsewhere.filePath(QStringLiteral("target"));
    if (kind == QLatin1String("link")) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    if (kind.contains(QLatin1String("link")))
        QVERIFY(QFile::link(target, lockPath));
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(lock.constData(), 0400), 0);
    else
        QVERIFY(QDir().mkpath(lockPath));

    // Run where a blocked open can be seen, and released, rather than hang the test.
    UnixSingleInstance instance(folder.path());
    auto claim = std::async(std::launch::async, [&instance] { return instance.claim(); });
    if (claim.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        const int writer = ::open(lock.constData(), O_WRONLY | O_NONBLOCK);
        claim.wait();
        if (writer >= 0)
            ::close(writer);
        QFAIL("the claim blocked on the lock path");
    }
    QCOMPARE(claim.get(), SingleInstance::Unguarded);
    QVERIFY2(instance.error().contains(lockPath), qPrintable(instance.error()));
    // Nothing was made or changed through the link.
    if (kind == QLatin1String("dangling link"))
        QVERIFY(!QFileInfo::exists(target));
    if (kind == QLatin1String("link")) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("kept"));
    }
}

void SingleInstanceTest::missingFolderStillRuns()
{
    QTemporaryDir base;
    UnixSingleInstance missing(base.filePath(QStringLiteral("gone")));
    QCOMPARE(missing.claim(), SingleInstance::Unguarded);
    QVERIFY(!missing.error().isEmpty());
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
