// SPDX-License-Identifier: MIT
// The desktop entry that starts Korvalen at login, written, read and removed.
#include "platform/linux/XdgAutostart.h"

#include "platform/linux/XdgConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// One argument of an Exec line: quoted when it holds a reserved character, with the
// characters that stay special inside quotes escaped, and then escaped once more as a
// string value of the entry file (a backslash is written twice).
QString execArgument(const QString& argument)
{
    // The percent sign is missing from this set because it is doubled separately and does not call
    // for quotes by itself.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString arg = argument;
    // A percent sign starts a field code in an Exec line, so a literal one is doubled: a folder
    // named 50% is written as 50%%.
    arg.replace(u'%', QStringLiteral("%%"));
    // An empty argument is quoted too, so that it stands in the line as "" instead of vanishing.
    bool needsQuotes = arg.isEmpty();
    for (QChar c : arg) {
        if (reserved.contains(c)) {
            needsQuotes = true;
            break;
        }
    }
    if (needsQuotes) {
        QString quoted;
        for (QChar c : arg) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                quoted += u'\\';
            quoted += c;
        }
        arg = u'"' + quoted + u'"';
    }
    // The backslash goes first: the next two replacements add backslashes of their own, which
    // would otherwise be doubled as well. One backslash in the path becomes two inside the quotes
    // and four in the file.
    arg.replace(u'\\', QStringLiteral("\\\\"));
    arg.replace(u'\n', QStringLiteral("\\n"));
    arg.replace(u'\t', QStringLiteral("\\t"));
    return arg;
}

// True when the [Desktop Entry] group of text says Hidden=true.
bool isHidden(const QByteArray& text)
{
    bool inMainGroup = false;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            // Any other group header switches the flag off again, so a Hidden key in a later group
            // does not count.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype eq = line.indexOf('=');
        // The first Hidden key of the group decides. Spaces around the equals sign are dropped,
        // and any value but a lowercase true means not hidden.
        if (eq > 0 && line.left(eq).trimmed() == "Hidden")
            return line.mid(eq + 1).trimmed() == "true";
    }
    return false;
}

} // namespace

QString XdgAutostart::entryPath()
{
    return ConfigHome() + QStringLiteral("/autostart/korvalen.desktop");
}

bool XdgAutostart::isEnabled() const
{
    QFile entry(entryPath());
    // An entry that exists but cannot be read counts as off, just like a missing one.
    if (!entry.open(QIODevice::ReadOnly))
        return false;
    return !isHidden(entry.readAll());
}

QByteArray XdgAutostart::entryText(const QString& program)
{
    // The option is added after the quoting, so it stays an argument of its own even when the
    // program's path is quoted.
    const QString exec = execArgument(program) + QStringLiteral(" --settings-folder");
    return QByteArrayLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Korvalen\n"
                             "Comment=Alarm clock\n"
                             "Comment[ja]=目覚まし時計\n")
        + "Exec=" + exec.toUtf8() + "\n"
        + QByteArrayLiteral("Icon=korvalen\n"
                            "Terminal=false\n"
                            "Categories=Utility;Clock;\n"
                            "X-GNOME-Autostart-enabled=true\n");
}

bool XdgAutostart::enable(const QString& program, QString* error)
{
    const QString path = entryPath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("%1 を作成できません。").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    QSaveFile file(path);
    // The steps run in this order and stop at the first failure. The old entry is replaced only by
    // commit(), so a failed open or write leaves it as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(entryText(program)) < 0 || !file.commit()) {
        *error = QStringLiteral("%1 に書き込めません: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

bool XdgAutostart::disable(QString* error)
{
    QFile file(entryPath());
    if (!file.exists() || file.remove())
        return true;
    *error =
        QStringLiteral("%1 を削除できません: %2").arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
    return false;
}
