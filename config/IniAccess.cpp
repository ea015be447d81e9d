// SPDX-License-Identifier: MIT
// The INI access functions: single keys and batches of keys over one in-memory copy of the file.
#include "config/IniAccess.h"

#include "config/SystemFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

std::string g_lastError;

std::string describe(const char* section, const char* key)
{
    return std::string("[") + (section ? section : "") + "] " + (key ? key : "") + ": ";
}

} // namespace

std::string IniLocation::filePath() const
{
    return isSet() ? m_folder + "/" + INI_FILE_NAME : std::string();
}

IniBatch::IniBatch(const IniLocation& location)
    : m_path(location.filePath())
{
    if (!location.isSet()) {
        m_readError = "no folder for the settings file";
        return;
    }
    std::string bytes;
    std::string error;
    switch (profile::readFileBytes(m_path, bytes, error)) {
    case profile::ReadResult::Ok: m_exists = true; break;
    case profile::ReadResult::Missing: break;
    case profile::ReadResult::Failed:
        m_readError = error;
        bytes.clear();
        break;
    }
    m_document = profile::ProfileDocument::fromBytes(std::move(bytes));
}

int IniBatch::readInt(const char* section, const char* key) const
{
    if (section == nullptr || key == nullptr)
        return INI_MISSING;
    return profile::profileInt(m_document.find(section, key)).value_or(INI_MISSING);
}

int IniBatch::readInt(StateId id) const
{
    const StateKey& entry = stateKey(id);
    return readInt(entry.section, entry.key);
}

std::string IniBatch::readString(const char* section, const char* key) const
{
    if (section == nullptr || key == nullptr)
        return INI_NO_INFO;
    const profile::ProfileValue value = m_document.find(section, key);
    const auto text = profile::profileText(value, INI_TEXT_MAX);
    return text ? std::string(*text) : std::string(INI_NO_INFO);
}

void IniBatch::writeString(const char* section, const char* key, const std::string& text)
{
    if (m_firstKey.empty())
        m_firstKey = describe(section, key);
    if (section == nullptr || key == nullptr) {
        if (m_firstRefusal.empty())
            m_firstRefusal = describe(section, key) + "no section or key name";
        return;
    }
    if (const std::string reason = profile::checkWritable(section, key, text); !reason.empty()) {
        // A text read from a hand-edited file may hold a lone CR or a zero byte; written back
        // unchanged it needs no line of its own, and must not stop every other write.
        if (profile::checkWritable(section, key, {}).empty()) {
            const profile::ProfileValue value = m_document.find(section, key);
            if (profile::profileText(value, INI_TEXT_MAX) == std::string_view(text))
                return;
        }
        if (m_firstRefusal.empty())
            m_firstRefusal = describe(section, key) + reason;
        return;
    }
    m_document.set(section, key, text);
}

void IniBatch::writeInt(const char* section, const char* key, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    writeString(section, key, text);
}

void IniBatch::writeInt(StateId id, int value)
{
    const StateKey& entry = stateKey(id);
    writeInt(entry.section, entry.key, value);
}

int IniBatch::commit()
{
    if (m_firstKey.empty())
        return 1;
    if (!m_firstRefusal.empty()) {
        g_lastError = m_firstRefusal;
        return 0;
    }
    // Never replace a file whose content could not be read: it would be lost.
    if (!m_readError.empty()) {
        g_lastError = m_firstKey + m_readError;
        return 0;
    }
    if (m_exists && m_document.isUnchanged()) {
        // The file already says this; rewriting it would only cost a flush to disk.
        profile::removeStaleTemporaries(m_path);
        return 1;
    }
    std::string updated = m_document.toBytes();
    std::string error;
    if (!profile::replaceFileAtomically(m_path, updated, error)) {
        g_lastError = m_firstKey + error;
        return 0;
    }
    // What the file now holds is what later writes compare with.
    m_document.markWritten(std::move(updated));
    m_exists = true;
    return 1;
}

int WriteIniString(const IniLocation& location, const char* section, const char* key, const std::string& text)
{
    IniBatch file(location);
    file.writeString(section, key, text);
    return file.commit();
}

int WriteIniInt(const IniLocation& location, const char* section, const char* key, int value)
{
    IniBatch file(location);
    file.writeInt(section, key, value);
    return file.commit();
}

int WriteIniInt(const IniLocation& location, StateId id, int value)
{
    const StateKey& entry = stateKey(id);
    return WriteIniInt(location, entry.section, entry.key, value);
}

int ReadIniString(const IniLocation& location, const char* section, const char* key, char (&buffer)[INI_TEXT_BUFFER])
{
    const std::string text = IniBatch(location).readString(section, key);
    // Never cut: INI_TEXT_MAX characters of UTF-8 always fit.
    const std::size_t length = std::min(text.size(), sizeof buffer - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return text == INI_NO_INFO ? INI_MISSING : 1;
}

int ReadIniInt(const IniLocation& location, const char* section, const char* key)
{
    return IniBatch(location).readInt(section, key);
}

int ReadIniInt(const IniLocation& location, StateId id)
{
    return IniBatch(location).readInt(id);
}

std::string IniLastError()
{
    return g_lastError;
}
