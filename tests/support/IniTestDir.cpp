// Temporary settings directories for the configuration tests.
#include "support/IniTestDir.h"

#include "config/IniAccess.h"

#include <QDir>
#include <QFile>
#include <cstring>

IniTestDir::IniTestDir()
{
    SetIniDir(QFile::encodeName(m_dir.path()));
}

IniTestDir::~IniTestDir()
{
    SetIniDir({});
}

QString IniTestDir::IniPath() const
{
    return m_dir.filePath(QString::fromLatin1(INI_FILE_NAME));
}

void IniTestDir::SetIniDir(const QByteArray& directory)
{
    std::memset(g_szIniDir, 0, sizeof g_szIniDir);
    std::strncpy(g_szIniDir, directory.constData(), sizeof g_szIniDir - 1);
}

void IniTestDir::WriteIni(const QByteArray& bytes) const
{
    QFile::remove(IniPath());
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
