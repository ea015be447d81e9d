// SPDX-License-Identifier: MIT
// Starting programs and xdg-open with QProcess, with every process owned until it ends, and the
// desktop's power settings.
#include "platform/linux/ProcessShellOpen.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

namespace {

// The parent of every xdg-open process not yet ended: a child of the application object, so
// that what still runs when the application ends is ended and reaped with it, never left
// as a zombie or a leak.
QObject* processOwner()
{
    static QPointer<QObject> owner;
    if (!owner)
        owner = new QObject(QCoreApplication::instance());
    return owner;
}

// Tells the outcome at most once, later, on the caller's thread.
void tellLater(QObject* context, const ShellOpen::Outcome& outcome, bool opened)
{
    if (!outcome)
        return;
    QMetaObject::invokeMethod(
        context, [outcome, opened] { outcome(opened); }, Qt::QueuedConnection);
}

// What xdg-open is handed for a target that is not a program: an existing file or folder by
// its absolute path, an address with a scheme ("https:", "file:", "mailto:") as it is; any
// other text cannot be opened (empty result). Neither form can begin with "-", which xdg-open
// would take as one of its options: "--version" prints a version and ends "successfully",
// and the alarm it stood for would neither open nor ring.
QString openerArgument(const QString& target)
{
    if (target.isEmpty())
        return QString();
    const QFileInfo file(target);
    if (file.exists())
        return file.absoluteFilePath();
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(target).hasMatch() ? target : QString();
}

} // namespace

ProcessShellOpen::ProcessShellOpen(std::chrono::milliseconds waitBound)
    : m_waitBound(waitBound)
{
}

void ProcessShellOpen::open(const QString& verb, const QString& target, Outcome outcome)
{
    Q_UNUSED(verb);
    QObject* owner = processOwner();
    const QFileInfo file(target);
    if (!target.isEmpty() && file.isFile() && file.isExecutable()) {
        // Started on its own, without arguments; Qt reaps it, so it never becomes a zombie.
        tellLater(owner, outcome, QProcess::startDetached(file.absoluteFilePath(), {}));
        return;
    }
    const QString argument = openerArgument(target);
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (argument.isEmpty() || opener.isEmpty()) {
        tellLater(owner, outcome, false);
        return;
    }

    auto* process = new QProcess(owner);
    process->setProgram(opener);
    process->setArguments({argument});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // Told once: by the end of xdg-open, by its failure to start, or by the bound.
    auto told = std::make_shared<bool>(false);
    auto tell = [outcome, told](bool opened) {
        if (*told)
            return;
        *told = true;
        if (outcome)
            outcome(opened);
    };
    QObject::connect(process, &QProcess::finished, process, [process, tell](int exitCode, QProcess::ExitStatus status) {
        tell(status == QProcess::NormalExit && exitCode == 0);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, tell](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash is told by finished()
        tell(false);
        process->deleteLater();
    });
    QTimer::singleShot(m_waitBound, process, [tell] { tell(true); });
    process->start();
}

const QList<QStringList>& ProcessShellOpen::powerSettingsCandidates()
{
    // clang-format off
    static const QList<QStringList> candidates{
        {QStringLiteral("gnome-control-center"), QStringLiteral("power")},
        {QStringLiteral("systemsettings"), QStringLiteral("kcm_powerdevilprofilesconfig")},
        {QStringLiteral("systemsettings5"), QStringLiteral("powerdevilprofilesconfig")},
        {QStringLiteral("xfce4-power-manager-settings")},
        {QStringLiteral("mate-power-preferences")},
    };
    // clang-format on
    return candidates;
}

void ProcessShellOpen::openPowerSettings()
{
    // Started directly, with its arguments as a list: nothing passes through a shell.
    for (const QStringList& candidate : powerSettingsCandidates()) {
        const QString program = QStandardPaths::findExecutable(candidate.first());
        if (program.isEmpty())
            continue;
        QProcess::startDetached(program, candidate.mid(1));
        return;
    }
}
