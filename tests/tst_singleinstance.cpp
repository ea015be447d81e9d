// One copy per settings folder: a later start in the same folder is refused and the running
// copy is asked to show itself; another folder is no concern of it; a copy that died, however
// it died, blocks nobody; a folder that cannot be locked lets the copy run.
#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A process that takes the folder's lock as a running copy does and then waits to be killed.
class LockHolder {
public:
    explicit LockHolder(const QString& folder)
    {
        const QByteArray path = QFile::encodeName(SingleInstance::lockFilePath(folder));
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0600);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                ::_exit(1);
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

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void laterStartInSameFolderIsRefusedAndShowsTheFirst_data();
    void laterStartInSameFolderIsRefusedAndShowsTheFirst();
    void otherFolderRunsSideBySide();
    void killedCopyBlocksNobody();
    void unlockableFolderStillRuns();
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

    SingleInstance first(folder);
    QCOMPARE(first.claim(), SingleInstance::First);
    QVERIFY2(first.error().isEmpty(), qPrintable(first.error()));
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    const QFileInfo lock(SingleInstance::lockFilePath(folder));
    const QDateTime lockTime = lock.lastModified();

    SingleInstance later(laterSpelling.isEmpty() ? folder : base.filePath(laterSpelling));
    QCOMPARE(later.claim(), SingleInstance::AlreadyRunning);
    QVERIFY2(later.error().isEmpty(), qPrintable(later.error()));
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, 10000);
    // The refused start wrote nothing, not even into the lock file.
    QCOMPARE(QFileInfo(lock.filePath()).size(), 0);
    QCOMPARE(QFileInfo(lock.filePath()).lastModified(), lockTime);

    // Each later start asks again.
    SingleInstance third(folder);
    QCOMPARE(third.claim(), SingleInstance::AlreadyRunning);
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 2, 10000);
}

void SingleInstanceTest::otherFolderRunsSideBySide()
{
    QTemporaryDir one;
    QTemporaryDir two;
    QVERIFY(SingleInstance::serverPath(one.path()) != SingleInstance::serverPath(two.path()));
    SingleInstance first(one.path());
    SingleInstance second(two.path());
    QCOMPARE(first.claim(), SingleInstance::First);
    QCOMPARE(second.claim(), SingleInstance::First);
    QVERIFY2(second.error().isEmpty(), qPrintable(second.error()));
}

void SingleInstanceTest::killedCopyBlocksNobody()
{
    QTemporaryDir folder;
    LockHolder holder(folder.path());
    QVERIFY(holder.locked());
    // While it runs, a start is refused even though the holder answers no socket.
    {
        SingleInstance later(folder.path());
        QCOMPARE(later.claim(), SingleInstance::AlreadyRunning);
        QVERIFY(!later.error().isEmpty());
    }
    // It dies without cleaning up: its lock goes with it, its socket file stays.
    holder.kill();
    {
        QFile stale(SingleInstance::serverPath(folder.path()));
        QVERIFY(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance next(folder.path());
    QCOMPARE(next.claim(), SingleInstance::First);
    QVERIFY2(next.error().isEmpty(), qPrintable(next.error()));
    // And it is reachable in its turn.
    QSignalSpy shown(&next, &SingleInstance::showRequested);
    SingleInstance later(folder.path());
    QCOMPARE(later.claim(), SingleInstance::AlreadyRunning);
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, 10000);
}

void SingleInstanceTest::unlockableFolderStillRuns()
{
    // A lock file that cannot be opened for locking (a folder stands in its place; the tests
    // may run as root, whom no permission bit stops).
    QTemporaryDir folder;
    QVERIFY(QDir().mkpath(SingleInstance::lockFilePath(folder.path())));
    SingleInstance first(folder.path());
    QCOMPARE(first.claim(), SingleInstance::Unguarded);
    QVERIFY2(first.error().contains(SingleInstance::lockFilePath(folder.path())), qPrintable(first.error()));

    QTemporaryDir base;
    SingleInstance missing(base.filePath(QStringLiteral("gone")));
    QCOMPARE(missing.claim(), SingleInstance::Unguarded);
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
