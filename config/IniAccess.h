// SPDX-License-Identifier: MIT
// Access to Korvalen.ini: single keys read and written with the file read afresh each time,
// and IniBatch for many keys read from one reading and written in one replacement.
#pragma once

#include "config/ProfileDocument.h"
#include "config/SettingsKeys.h"

#include <string>
#include <vector>

// What a missing integer key reads as (0xFFFF0F0F).
inline constexpr int INI_MISSING = -61681;
// What a missing text key reads as.
inline constexpr const char* INI_NO_INFO = "NO_INFO";
inline constexpr const char* INI_FILE_NAME = "Korvalen.ini";
// Characters of a text read; longer texts are cut at a character boundary.
inline constexpr int INI_TEXT_MAX = 259;
// Bytes of a buffer that holds any text read: INI_TEXT_MAX characters of up to four bytes
// in UTF-8, and the terminating zero.
inline constexpr int INI_TEXT_BUFFER = INI_TEXT_MAX * 4 + 1;

// Where Korvalen.ini lies: the folder captured once, at start-up, from the working directory,
// and handed to every reader and writer of the file, so that a later change of the working
// directory does not move it.
class IniLocation {
public:
    // Any length the system allows: a cut folder would name some other place. An empty folder
    // names no file: every read finds nothing and every write fails, so that a record nobody
    // gave a place never reads or writes the root folder's Korvalen.ini.
    explicit IniLocation(std::string folder)
        : m_folder(std::move(folder))
    {
    }
    // A location of no file, for a record that is only edited in memory.
    static IniLocation nowhere() { return IniLocation(std::string()); }

    bool isSet() const { return !m_folder.empty(); }
    const std::string& folder() const { return m_folder; }
    // The folder, "/" and the file name, built afresh each time; empty when no folder is set.
    std::string filePath() const;

private:
    std::string m_folder;
};

// Each returns 1 on success and 0 when the file could not be written; on failure
// IniLastError() tells why.
int WriteIniString(const IniLocation& location, const char* section, const char* key, const std::string& text);
int WriteIniInt(const IniLocation& location, const char* section, const char* key, int value);
int WriteIniInt(const IniLocation& location, StateId id, int value);
// Copies the value (at most INI_TEXT_MAX characters plus the terminating zero) into buffer,
// or "NO_INFO" when the key is missing; returns INI_MISSING when the text read equals
// "NO_INFO", else 1.
int ReadIniString(const IniLocation& location, const char* section, const char* key, char (&buffer)[INI_TEXT_BUFFER]);
// The integer value, or INI_MISSING when the key is missing or empty.
int ReadIniInt(const IniLocation& location, const char* section, const char* key);
int ReadIniInt(const IniLocation& location, StateId id);

// Why the most recent write that failed failed: "[SECTION] KEY: reason". A write that
// succeeds, or finds nothing to change, leaves it as it is, so after a run of writes it
// still names the failure the caller saw, never an empty line.
std::string IniLastError();

// Korvalen.ini read once into memory. Reads answer from that one reading by the same rules
// as ReadIniInt and ReadIniString; writes change the copy in memory; commit() puts every
// change in place with one atomic replacement of the file, so a crash leaves the old file
// or the new one, never a mix, and costs one flush to disk.
class IniBatch {
public:
    // Reads the file now. A file that cannot be read reads like a missing one, and commit()
    // then refuses to replace it: its content would be lost. So does a location of no file.
    explicit IniBatch(const IniLocation& location);
    IniBatch(const IniBatch&) = delete;
    IniBatch& operator=(const IniBatch&) = delete;

    int readInt(const char* section, const char* key) const;
    int readInt(StateId id) const;
    // At most INI_TEXT_MAX characters, or "NO_INFO" when the key is missing.
    std::string readString(const char* section, const char* key) const;

    // A write that checkWritable refuses is not made and makes commit() fail, unless the
    // file already reads as that text; every other write still lands in the copy, but
    // commit() then writes nothing.
    void writeString(const char* section, const char* key, const std::string& text);
    void writeInt(const char* section, const char* key, int value);
    void writeInt(StateId id, int value);

    // Writes the changes: nothing when there are none or the file already says all of it.
    // Returns 1, or 0 with IniLastError() naming the first key refused, or the first key
    // written and the reason the file could not be replaced.
    int commit();

private:
    std::string m_path;
    bool m_exists = false;
    std::string m_readError; // set when the file exists but could not be read
    profile::ProfileDocument m_document;
    std::string m_firstKey;     // "[SECTION] KEY: " of the first write
    std::string m_firstRefusal; // the first refused write and why
};
