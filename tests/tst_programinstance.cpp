// SPDX-License-Identifier: MIT
// The real program on a private X server with a window manager: a second start in the same
// folder ends at once with nothing written and brings the running copy's minimised window
// back; a start in another folder runs beside it; once the first copy is killed outright, a
// new start in its folder runs; beside a copy that holds the folder but has stopped
// answering, a new start runs and its title says so. The window's font measures are kept for
// the next start, and mended when they no longer hold.
#include "support/XSession.h"
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <vector>

namespace {

constexpr int kWait = kXWaitMs;

// The program's visible main window, or an empty text while it has none. Both conditions must
// hold ("--all"): by default xdotool takes a window that meets either, any copy's window.
QString visibleWindow(const QString& display, const QProcess& korvalen)
{
    return runX(display, QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                 QStringLiteral("--pid"), QString::number(korvalen.processId()), QStringLiteral("--name"),
                 QStringLiteral("Korvalen!!")})
        .section(u'\n', 0, 0)
        .trimmed();
}

// "Normal" or "Iconic", as the window manager has set the window.
QString windowState(const QString& display, const QString& window)
{
    const QString state =
        runX(display, QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_STATE")});
    return state.contains(QStringLiteral("Iconic")) ? QStringLiteral("Iconic")
        : state.contains(QStringLiteral("Normal"))  ? QStringLiteral("Normal")
                                                    : QString();
}

struct FileStamp {
    QByteArray hash;
    QDateTime modified;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stamp(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return {QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256),
            QFileInfo(path).fileTime(QFileDevice::FileModificationTime)};
}

// A private X server with a window manager: its display, or an empty text when either did not
// come up.
QString startDesktop(Started& started)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        qWarning("Xvfb is missing: scripts/setup-deps.sh test installs it");
        return QString();
    }
    const QString display = startXServer(started);
    if (display.isEmpty() || !startWindowManager(started, display))
        return QString();
    return display;
}

void writeIni(const QTemporaryDir& dir)
{
    QFile ini(dir.filePath(QStringLiteral("Korvalen.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[POS]\nLEFT=200\nTOP=150\n");
}

} // namespace

class ProgramInstanceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void oneCopyPerSettingsFolder();
    void startBeforeTheFirstWindowIsUpShowsTheFirst();
    void hungCopyGetsOneBeside();

private:
    // The program started in the folder on this test's desktop.
    QProcess& startProgram(const QString& folder);

    std::unique_ptr<Started> m_started;
    QString m_display;
};

void ProgramInstanceTest::init()
{
    m_started = std::make_unique<Started>();
    m_display = startDesktop(*m_started);
    QVERIFY2(!m_display.isEmpty(), "the private X server or its window manager did not come up");
}

void ProgramInstanceTest::cleanup()
{
    // Says how each process stood if the test failed, then ends them.
    m_started.reset();
}

QProcess& ProgramInstanceTest::startProgram(const QString& folder)
{
    return m_started->start(m_display, QStringLiteral(KORVALEN_BINARY_DIR "/korvalen"), {}, folder);
}

void ProgramInstanceTest::oneCopyPerSettingsFolder()
{
    const QString& display = m_display;
    QTemporaryDir dir;
    writeIni(dir);
    QProcess& first = startProgram(dir.path());
    QVERIFY(first.waitForStarted());
    QString window;
    QTRY_VERIFY_WITH_TIMEOUT(!(window = visibleWindow(display, first)).isEmpty(), kWait);
    runX(display, QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), window});
    QTRY_COMPARE_WITH_TIMEOUT(windowState(display, window), QStringLiteral("Iconic"), kWait);

    // A second start in the same folder: it ends by itself, successfully, having written
    // nothing, and the first copy's window is back.
    const QString iniPath = dir.filePath(QStringLiteral("Korvalen.ini"));
    const FileStamp iniBefore = stamp(iniPath);
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QProcess& second = startProgram(dir.path());
    QVERIFY(second.waitForFinished(kWait));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(stamp(iniPath) == iniBefore);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), filesBefore);
    QTRY_COMPARE_WITH_TIMEOUT(windowState(display, window), QStringLiteral("Normal"), kWait);
    QCOMPARE(first.state(), QProcess::Running);

    // Another folder is another alarm clock.
    QTemporaryDir otherDir;
    writeIni(otherDir);
    QProcess& other = startProgram(otherDir.path());
    QVERIFY(other.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow(display, other).isEmpty(), kWait);
    QCOMPARE(other.state(), QProcess::Running);

    // The first copy is killed with no chance to clean up; the next start in its folder runs.
    ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
    QVERIFY(first.waitForFinished(kWait));
    QProcess& next = startProgram(dir.path());
    QVERIFY(next.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow(display, next).isEmpty(), kWait);
    QCOMPARE(next.state(), QProcess::Running);
}

void ProgramInstanceTest::startBeforeTheFirstWindowIsUpShowsTheFirst()
{
    // Two starts at once: whichever takes the folder answers the other once its window is
    // up, and the other ends without a window of its own.
    QTemporaryDir dir;
    writeIni(dir);
    QProcess& one = startProgram(dir.path());
    QProcess& two = startProgram(dir.path());
    QVERIFY(one.waitForStarted());
    QVERIFY(two.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(one.state() == QProcess::NotRunning || two.state() == QProcess::NotRunning, kWait);
    QProcess& ended = one.state() == QProcess::NotRunning ? one : two;
    QProcess& running = &ended == &one ? two : one;
    QVERIFY2(ended.exitStatus() == QProcess::NormalExit && ended.exitCode() == 0, qPrintable(processState(ended)));
    QString window;
    QTRY_VERIFY_WITH_TIMEOUT(!(window = visibleWindow(m_display, running)).isEmpty(), kWait);
    QVERIFY2(running.state() == QProcess::Running, qPrintable(processState(running)));
    const QString title =
        runX(m_display, QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}).trimmed();
    QVERIFY2(!title.contains(QStringLiteral("応答なし")), qPrintable(title));
}

void ProgramInstanceTest::hungCopyGetsOneBeside()
{
    const QString& display = m_display;
    QTemporaryDir dir;
    writeIni(dir);
    QProcess& hung = startProgram(dir.path());
    QVERIFY(hung.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow(display, hung).isEmpty(), kWait);
    QVERIFY2(hung.state() == QProcess::Running, qPrintable(processState(hung)));
    // Stopped, it keeps its lock and its socket, and answers nothing.
    const auto pid = static_cast<pid_t>(hung.processId());
    QCOMPARE(::kill(pid, SIGSTOP), 0);
    struct Resume {
        pid_t pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume{pid};

    QProcess& beside = startProgram(dir.path());
    QVERIFY(beside.waitForStarted());
    // The new start runs beside it, with its window shown; the started processes are
    // reported should a check fail.
    QString window;
    QTRY_VERIFY_WITH_TIMEOUT(
        beside.state() != QProcess::Running || !(window = visibleWindow(display, beside)).isEmpty(), kWait);
    QVERIFY2(beside.state() == QProcess::Running, qPrintable(processState(beside)));
    const QString title = runX(display, QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}).trimmed();
    QVERIFY2(title.startsWith(QStringLiteral("Korvalen!!")) && title.contains(QStringLiteral("応答なし")),
             qPrintable(title));
    QCOMPARE(beside.state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(ProgramInstanceTest)
#include "tst_programinstance.moc"
