// SPDX-License-Identifier: MIT
// The recording xdg-open: its script, its place on PATH and the calls it wrote down.
#include "support/RecordingXdgOpen.h"

#include <QDir>
#include <QFile>

namespace {

// The text as one single-quoted shell word.
QByteArray shellQuoted(const QString& text)
{
    // Inside single quotes the shell takes everything literally except the quote itself, so each
    // one closes the word, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
    return '\'' + QFile::encodeName(text).replace('\'', "'\\''") + '\'';
}

QByteArray endingFor(RecordingXdgOpen::Answer answer)
{
    switch (answer) {
    case RecordingXdgOpen::Answer::Opens: return "exit 0\n";
    case RecordingXdgOpen::Answer::AsTheDesktop:
        return "case \"$1\" in\n"
               "/*) [ -e \"$1\" ] || exit 2 ;;\n"
               "http:*|https:*|mailto:*|file:*) ;;\n"
               "*:*) exit 4 ;;\n"
               "esac\n"
               "exit 0\n";
    case RecordingXdgOpen::Answer::NoApplication: return "exit 4\n";
    // $$ is the script's own process id, so the caller sees a crash and not an exit code.
    case RecordingXdgOpen::Answer::Dies: return "kill -9 $$\n";
    case RecordingXdgOpen::Answer::Absent: break;
    }
    return {};
}

} // namespace

RecordingXdgOpen::RecordingXdgOpen(Answer answer)
{
    install(answer == Answer::Absent ? QByteArray() : endingFor(answer));
}

RecordingXdgOpen::RecordingXdgOpen(const QByteArray& ending)
{
    // install() takes a null array to mean that no script is wanted, so an empty ending is
    // replaced before it gets there.
    install(ending.isEmpty() ? QByteArray("exit 0\n") : ending);
}

void RecordingXdgOpen::install(const QByteArray& ending)
{
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(QStringLiteral("bin"))
        || !QDir(m_dir.path()).mkpath(QStringLiteral("calls")))
        qFatal("RecordingXdgOpen: cannot make its folders");
    if (!ending.isNull()) {
        // Each call writes its arguments, each ended by a NUL byte, to a hidden file of its own
        // and then renames it: a reader sees a call whole or not at all.
        QFile script(binPath() + QStringLiteral("/xdg-open"));
        const QByteArray calls = shellQuoted(callsPath());
        // The script inherits a PATH holding only the private folder, so it sets its own to find
        // mv. Creating the file before the loop means a call without arguments is recorded too, as
        // an empty file.
        const QByteArray text = "#!/bin/sh\n"
                                "PATH=/usr/bin:/bin\n"
                                "part="
            + calls
            + "/.$$.part\n"
              ": > \"$part\"\n"
              "for a in \"$@\"; do printf '%s\\000' \"$a\" >> \"$part\"; done\n"
              "mv \"$part\" "
            + calls + "/$$\n" + ending;
        // The flush brings out a failed write here, while it can still be reported, since write()
        // may only fill a buffer.
        if (!script.open(QIODevice::WriteOnly) || script.write(text) != text.size() || !script.flush())
            qFatal("RecordingXdgOpen: cannot write its script");
        script.close();
        if (!script.setPermissions(script.permissions() | QFileDevice::ExeOwner))
            qFatal("RecordingXdgOpen: cannot make its script executable");
    }
    m_path.set("PATH", QFile::encodeName(binPath()));
}

QString RecordingXdgOpen::binPath() const
{
    return m_dir.filePath(QStringLiteral("bin"));
}

QString RecordingXdgOpen::callsPath() const
{
    return m_dir.filePath(QStringLiteral("calls"));
}

QList<QStringList> RecordingXdgOpen::calls() const
{
    QList<QStringList> calls;
    const QDir folder(callsPath());
    // Without QDir::Hidden the listing passes over the dot-named files of calls still being
    // written.
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray bytes = file.readAll();
        QStringList arguments;
        if (!bytes.isEmpty()) {
            // Splitting with the last NUL in place would add an empty argument at the end:
            // "a\0b\0" is cut to "a\0b" and gives a and b.
            bytes.chop(1); // the last argument's NUL
            for (const QByteArray& argument : bytes.split('\0'))
                arguments << QString::fromUtf8(argument);
        }
        calls << arguments;
    }
    return calls;
}
