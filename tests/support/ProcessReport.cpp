// SPDX-License-Identifier: MIT
// The report on a failed test's processes: alive or how they ended, and what they printed.
#include "support/ProcessReport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kEndWaitMs = 5000;

QByteArray outputOf(QProcess& process)
{
    switch (process.processChannelMode()) {
    case QProcess::ForwardedChannels: return QByteArrayLiteral("(printed straight to this log)");
    case QProcess::MergedChannels:
    case QProcess::ForwardedOutputChannel: return process.readAll();
    case QProcess::ForwardedErrorChannel:
        return process.readAllStandardOutput() + "\n(its error output was printed straight to this log)";
    case QProcess::SeparateChannels: break;
    }
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    if (err.isEmpty())
        return out;
    return out + (out.isEmpty() || out.endsWith('\n') ? "" : "\n") + "[standard error]\n" + err;
}

QByteArray procText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// Each thread of a running process with where the kernel has it waiting ("korvalen
// futex_wait_queue"): which thread a hung program waits in, and on what kind of thing.
QString threadsOf(qint64 pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    QStringList threads;
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString task = tasks + u'/' + tid;
        const QByteArray wchan = procText(task + QStringLiteral("/wchan"));
        threads << QString::fromLocal8Bit(procText(task + QStringLiteral("/comm")) + ' '
                                          + (wchan.isEmpty() || wchan == "0" ? QByteArray("on a processor") : wchan));
    }
    return threads.join(QStringLiteral(", "));
}

} // namespace

QString processState(const QProcess& process)
{
    if (process.error() == QProcess::FailedToStart)
        return QStringLiteral("failed to start: %1").arg(process.errorString());
    switch (process.state()) {
    case QProcess::Starting: return QStringLiteral("starting");
    case QProcess::Running:
        return QStringLiteral("running (pid %1; threads: %2)")
            .arg(process.processId())
            .arg(threadsOf(process.processId()));
    case QProcess::NotRunning: break;
    }
    // On a crash QProcess keeps the number of the signal that ended the process as its code.
    if (process.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("killed by signal %1").arg(process.exitCode());
    return QStringLiteral("exited with %1").arg(process.exitCode());
}

ProcessReport::~ProcessReport()
{
    report();
}

void ProcessReport::watch(const QString& name, QProcess& process)
{
    m_watched.push_back({name, &process});
}

void ProcessReport::forget(const QProcess& process)
{
    std::erase_if(m_watched, [&process](const Watched& w) { return w.process == &process; });
}

void ProcessReport::report()
{
    report(QTest::currentTestFailed());
}

void ProcessReport::report(bool failed)
{
    if (m_reported || !failed)
        return;
    m_reported = true;
    // First how each stood at the failure, then each still running is ended, the last started
    // first (the program before the server it runs on), so that all it printed can be shown.
    std::vector<QString> states;
    for (const Watched& w : m_watched)
        states.push_back(processState(*w.process));
    for (auto it = m_watched.rbegin(); it != m_watched.rend(); ++it) {
        QProcess& process = *it->process;
        if (process.state() == QProcess::NotRunning)
            continue;
        process.terminate();
        if (!process.waitForFinished(kEndWaitMs)) {
            process.kill();
            process.waitForFinished(kEndWaitMs);
        }
    }
    for (std::size_t i = 0; i < m_watched.size(); ++i) {
        QProcess& process = *m_watched[i].process;
        QString text = QStringLiteral("%1 at the failure: %2").arg(m_watched[i].name, states[i]);
        if (process.state() == QProcess::NotRunning && states[i].startsWith(QLatin1String("running")))
            text += QStringLiteral("; ended by the test: %1").arg(processState(process));
        const QByteArray output = outputOf(process).trimmed();
        text += output.isEmpty() ? QStringLiteral("; it printed nothing")
                                 : QStringLiteral("; it printed:\n") + QString::fromLocal8Bit(output);
        // Straight to standard error, whole: the test's own messages are cut short.
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    std::fflush(stderr);
}
