// SPDX-License-Identifier: MIT
// A private directory for Korvalen.ini for the length of one test.
#pragma once

#include "config/IniAccess.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class IniTestDir {
public:
    IniTestDir() = default;
    IniTestDir(const IniTestDir&) = delete;
    IniTestDir& operator=(const IniTestDir&) = delete;

    bool IsValid() const { return m_dir.isValid(); }
    QString Path() const { return m_dir.path(); }
    QString IniPath() const;
    // The settings file of this directory, for a record or a read or write.
    IniLocation Location() const { return At(QFile::encodeName(m_dir.path())); }
    // A settings file somewhere else (a file as folder, a path with a trailing slash...).
    static IniLocation At(const QByteArray& folder) { return IniLocation(folder.toStdString()); }

    // Writes the settings file's bytes as they stand; a null array removes the file.
    void WriteIni(const QByteArray& bytes) const;
    QByteArray ReadIni() const;
    bool IniExists() const;
    // Every name in the directory, hidden ones too, so left-over temporary files show.
    QStringList Entries() const;

private:
    QTemporaryDir m_dir;
};
