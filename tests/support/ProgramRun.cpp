// SPDX-License-Identifier: MIT
// The real program's environment for a test: the wall clock faked by a preloaded library.
#include "support/ProgramRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLibraryInfo>

#include <csignal>

namespace {

// The clock-faking library of this machine's architecture: beside Qt's own libraries (the
// multiarch folder, e.g. /usr/lib/aarch64-linux-gnu), else in any multiarch folder or the
// plain library folder. Empty when it is not installed.
QString FakeTimeLibrary()
{
    const QString name = QStringLiteral("faketime/libfaketimeMT.so.1");
    // The first place that holds the file wins, so Qt's own folder leads: it matches the
    // architecture of this process, while a library of another one could not be preloaded.
    QStringList places{QDir(QLibraryInfo::path(QLibraryInfo::LibrariesPath)).filePath(name)};
    for (const QString& folder : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        places << QStringLiteral("/usr/lib/%1/%2").arg(folder, name);
    places << QStringLiteral("/usr/lib/") + name;
    for (const QString& place : std::as_const(places))
        if (QFileInfo(place).isFile())
            return place;
    return {};
}

} // namespace

QProcessEnvironment FakedTimeEnvironment(const QString& fakeNow)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString library = FakeTimeLibrary();
    if (library.isEmpty())
        qFatal("libfaketime is not installed (scripts/setup-deps.sh test installs it)");
    env.insert(QStringLiteral("LD_PRELOAD"), library);
    // The @ makes the faked clock start at this time and run on instead of standing still: from
    // 07:29:58 it reaches 07:30:00 two seconds later.
    env.insert(QStringLiteral("FAKETIME"), QLatin1Char('@') + fakeNow);
    env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    // AddressSanitizer refuses to start a program when another library is loaded ahead of its
    // runtime, as preloading does, so that check is turned off.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:verify_asan_link_order=0"));
    return env;
}

ProgramRun::ProgramRun(const QString& name)
    : m_name(name)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_report.watch(m_name, m_process);
}

bool ProgramRun::start(const QString& program, const QString& folder, const QProcessEnvironment& env,
                       const QStringList& arguments)
{
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(folder);
    m_process.start(program, arguments);
    return m_process.waitForStarted();
}

QString ProgramRun::endByTerm(int boundMs)
{
    // This also guards the signal below: a process that is not running has the id 0, and kill()
    // with 0 would signal the test's own process group.
    if (m_process.state() != QProcess::Running)
        return QStringLiteral("%1 was not running: %2").arg(m_name, processState(m_process));
    QElapsedTimer ending;
    ending.start();
    ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
    // On a timeout the program is left running; only the message tells the caller.
    if (!m_process.waitForFinished(boundMs))
        return QStringLiteral("%1 still ran %2 ms after SIGTERM").arg(m_name).arg(ending.elapsed());
    // A program that does not handle SIGTERM is ended by the signal itself, which counts as a
    // failure here: "korvalen killed by signal 15 after SIGTERM".
    if (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0)
        return QStringLiteral("%1 %2 after SIGTERM").arg(m_name, processState(m_process));
    return {};
}
