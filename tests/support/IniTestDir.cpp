// SPDX-License-Identifier: MIT
// Temporary settings directories for the configuration tests.
#include "support/IniTestDir.h"

#include <QDir>
#include <QFile>

// Keeps one test's settings file in a temporary directory. IniPath() is the single source of the
// path that the writing, reading and existence checks use, while Entries() lists the whole
// directory.
QString IniTestDir::IniPath() const
{
    return m_dir.filePath(QString::fromLatin1(INI_FILE_NAME));
}

void IniTestDir::WriteIni(const QByteArray& bytes) const
{
    QFile::remove(IniPath());
    // A null array ends here with the file gone; an empty one that is not null goes on to leave a
    // file of zero bytes.
    if (bytes.isNull())
        return;
    QFile file(IniPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test settings file");
}

QByteArray IniTestDir::ReadIni() const
{
    QFile file(IniPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool IniTestDir::IniExists() const
{
    return QFile::exists(IniPath());
}

QStringList IniTestDir::Entries() const
{
    return QDir(m_dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
