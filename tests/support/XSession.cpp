// SPDX-License-Identifier: MIT
// The private X server, its window manager and the processes a test starts on it.
#include "support/XSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>

#include <cstdio>
#include <functional>

namespace {

// Set in the run of a test program that is on its private desktop.
constexpr char kOnPrivateDesktop[] = "KORVALEN_TEST_ON_PRIVATE_DESKTOP";

// How long one probe window may wait for the window manager to take it before it is mapped anew.
constexpr int kProbeAttemptMs = 10000;

bool waitUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(kXWaitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

// The first line a started process prints (its display, its address), or an empty text when it
// ended or the wait ran out first.
QString firstLineOf(QProcess& process)
{
    if (!waitUntil([&process] {
            return process.canReadLine() || process.state() == QProcess::NotRunning
                || (process.waitForReadyRead(50) && process.canReadLine());
        })
        || !process.canReadLine())
        return QString();
    return QString::fromLatin1(process.readLine()).trimmed();
}

} // namespace

QString runX(const QString& display, const QString& program, const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(env);
    process.start(program, args);
    if (!process.waitForFinished(kXWaitMs))
        process.kill();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

Started::~Started()
{
    m_report.report();
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        QProcess& process = **it;
        if (process.state() == QProcess::NotRunning)
            continue;
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(5000);
    }
}

QProcess& Started::start(const QString& display, const QString& program, const QStringList& args,
                         const QString& workingDirectory)
{
    m_processes.push_back(std::make_unique<QProcess>());
    QProcess& process = *m_processes.back();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!display.isEmpty()) {
        env.insert(QStringLiteral("DISPLAY"), display);
        if (!m_sessionBus.isEmpty())
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_sessionBus);
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:verify_asan_link_order=0"));
    process.setProcessEnvironment(env);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.setProcessChannelMode(m_channels);
    process.start(program, args);
    m_report.watch(QFileInfo(program).fileName(), process);
    return process;
}

QString startXServer(Started& started)
{
    // The server picks a free display itself and prints its number. Without -noreset it resets
    // whenever its last client leaves (the xwininfo below, with no window manager), and a
    // program that connects while it resets, which takes seconds on a loaded machine, is
    // refused and ends.
    QProcess& xvfb = started.start(QString(), QStringLiteral("Xvfb"),
                                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                                    QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x800x24"),
                                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    const QString number = firstLineOf(xvfb);
    if (number.isEmpty())
        return QString();
    const QString display = u':' + number;
    if (!waitUntil(
            [&display] { return !runX(display, QStringLiteral("xwininfo"), {QStringLiteral("-root")}).isEmpty(); }))
        return QString();
    // Every desktop session has a bus of its own. Without one, a Qt program on the display runs
    // dbus-launch to find or start one by the display's number; a start of the program was seen
    // to wait on it for over a minute, with its window never shown.
    QProcess& bus =
        started.start(QString(), QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    const QString address = firstLineOf(bus);
    if (address.isEmpty())
        return QString();
    started.setSessionBus(address);
    return display;
}

bool startWindowManager(Started& started, const QString& display)
{
    started.start(display, QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    const bool named = waitUntil([&display] {
        return runX(display, QStringLiteral("xprop"),
                    {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
            .contains(QStringLiteral("window id"));
    });
    if (!named)
        return false;
    // openbox names itself on the root early in its start, well before it handles windows: a
    // window mapped in between (seen on a loaded machine) is never managed and stays unmapped.
    // It is ready once it has managed a window of its own: a small probe, mapped again until
    // it is, then closed.
    const auto clients = [&display] {
        return runX(display, QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")})
            .contains(QStringLiteral("0x"));
    };
    QDeadlineTimer deadline(kXWaitMs);
    while (!deadline.hasExpired()) {
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral("xlogo"), {QStringLiteral("-geometry"), QStringLiteral("16x16+0+0")});
        if (!probe.waitForStarted(kXWaitMs))
            return false;
        QDeadlineTimer attempt(kProbeAttemptMs);
        bool managed = false;
        while (!(managed = clients()) && !attempt.hasExpired())
            QThread::msleep(100);
        probe.terminate();
        if (!probe.waitForFinished(5000)) {
            probe.kill();
            probe.waitForFinished(5000);
        }
        if (managed)
            return waitUntil([&clients] { return !clients(); });
    }
    return false;
}

bool RunAgainOnPrivateDesktop(int argc, char** argv, int& exitCode)
{
    if (qEnvironmentVariableIsSet(kOnPrivateDesktop))
        return false;
    const QCoreApplication app(argc, argv);
    exitCode = 1;
    Started desktop;
    const QString display = startXServer(desktop);
    if (display.isEmpty() || !startWindowManager(desktop, display)) {
        std::fprintf(stderr, "the private X server or its window manager did not come up\n");
        desktop.reportFailure();
        return true;
    }
    // The tests print straight to this program's output, as if they had run here.
    Started tests(QProcess::ForwardedChannels);
    tests.setSessionBus(desktop.sessionBus());
    qputenv(kOnPrivateDesktop, "1");
    QProcess& run = tests.start(display, QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    // ctest's own time limit bounds the run.
    run.waitForFinished(-1);
    exitCode = run.exitStatus() == QProcess::NormalExit ? run.exitCode() : 1;
    if (exitCode != 0) {
        std::fprintf(stderr, "the tests on the private desktop: %s\n", qPrintable(processState(run)));
        desktop.reportFailure();
    }
    return true;
}
