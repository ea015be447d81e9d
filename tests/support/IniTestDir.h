// A private directory for Korvalen.ini that g_szIniDir points to for the length of one test.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class IniTestDir {
public:
    IniTestDir();
    ~IniTestDir();
    IniTestDir(const IniTestDir&) = delete;
    IniTestDir& operator=(const IniTestDir&) = delete;

    bool IsValid() const { return m_dir.isValid(); }
    QString Path() const { return m_dir.path(); }
    QString IniPath() const;
    // Points g_szIniDir somewhere else (a file, a path with a trailing slash...).
    static void SetIniDir(const QByteArray& directory);

    // Writes the settings file's bytes as they stand; a null array removes the file.
    void WriteIni(const QByteArray& bytes) const;
    QByteArray ReadIni() const;
    bool IniExists() const;
    // Every name in the directory, hidden ones too, so left-over temporary files show.
    QStringList Entries() const;

private:
    QTemporaryDir m_dir;
};
