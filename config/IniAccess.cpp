// The INI access functions: each builds the path, reads the file afresh and reads or writes one key.
#include "config/IniAccess.h"

#include "config/ProfileDocument.h"
#include "config/ProfileFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

char g_szIniDir[INI_DIR_MAX] = {};

namespace {

std::string g_lastError;

profile::ProfileValue FindInFile(const char* section, const char* key)
{
    if (section == nullptr || key == nullptr)
        return {};
    std::string bytes;
    std::string error;
    // A file that cannot be read reads like a missing one: every key takes its default.
    if (profile::ReadFileBytes(IniFilePath(), bytes, error) != profile::ReadResult::Ok)
        return {};
    return profile::ProfileDocument::FromBytes(bytes).Find(section, key);
}

std::string Describe(const char* section, const char* key)
{
    return std::string("[") + (section ? section : "") + "] " + (key ? key : "") + ": ";
}

} // namespace

namespace profile {

void SetIniLastError(const std::string& text)
{
    g_lastError = text;
}

} // namespace profile

std::string IniFilePath()
{
    return std::string(g_szIniDir, strnlen(g_szIniDir, sizeof g_szIniDir)) + "/" + INI_FILE_NAME;
}

int WriteIniString(const char* section, const char* key, const std::string& text)
{
    if (section == nullptr || key == nullptr) {
        g_lastError = Describe(section, key) + "no section or key name";
        return 0;
    }
    if (const std::string reason = profile::CheckWritable(section, key, text); !reason.empty()) {
        g_lastError = Describe(section, key) + reason;
        return 0;
    }
    const std::string path = IniFilePath();
    std::string bytes;
    std::string error;
    const profile::ReadResult read = profile::ReadFileBytes(path, bytes, error);
    // Never replace a file whose content could not be read: it would be lost.
    if (read == profile::ReadResult::Failed) {
        g_lastError = Describe(section, key) + error;
        return 0;
    }
    profile::ProfileDocument doc = profile::ProfileDocument::FromBytes(bytes);
    doc.Set(section, key, text);
    const std::string updated = doc.ToBytes();
    if (read == profile::ReadResult::Ok && updated == bytes) {
        // The file already says this; rewriting it would only cost a flush to disk.
        g_lastError.clear();
        return 1;
    }
    if (!profile::ReplaceFileAtomically(path, updated, error)) {
        g_lastError = Describe(section, key) + error;
        return 0;
    }
    g_lastError.clear();
    return 1;
}

int WriteIniInt(const char* section, const char* key, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return WriteIniString(section, key, text);
}

int ReadIniString(const char* section, const char* key, char (&buffer)[260])
{
    const profile::ProfileValue value = FindInFile(section, key);
    const std::string_view text = profile::ProfileText(value);
    const std::size_t length = std::min(text.size(), sizeof buffer - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return std::strcmp(buffer, INI_NO_INFO) == 0 ? INI_MISSING : 1;
}

int ReadIniInt(const char* section, const char* key)
{
    return profile::ProfileInt(FindInFile(section, key));
}

std::string IniLastError()
{
    return g_lastError;
}
