// Access to Korvalen.ini: one key per call, the file read afresh each time.
#pragma once

#include <string>

// What a missing integer key reads as (0xFFFF0F0F).
inline constexpr int INI_MISSING = -61681;
// What a missing text key reads as.
inline constexpr const char* INI_NO_INFO = "NO_INFO";
inline constexpr const char* INI_FILE_NAME = "Korvalen.ini";
inline constexpr int INI_TEXT_MAX = 259; // bytes of a text read, cut at a character boundary

// Directory of Korvalen.ini, captured once from the working directory at start-up. Room
// for any path the system allows: a cut directory would name some other place.
inline constexpr int INI_DIR_MAX = 4096;
extern char g_szIniDir[INI_DIR_MAX];

// Full path of the settings file, built afresh from g_szIniDir.
std::string IniFilePath();

// Each returns 1 on success and 0 when the file could not be written; on failure
// IniLastError() tells why (the system's message).
int WriteIniString(const char* section, const char* key, const std::string& text);
int WriteIniInt(const char* section, const char* key, int value);
// Copies the value (at most 259 bytes plus the terminating zero) into buffer, or "NO_INFO"
// when the key is missing; returns INI_MISSING when the text read equals "NO_INFO", else 1.
int ReadIniString(const char* section, const char* key, char (&buffer)[260]);
// The integer value, or INI_MISSING when the key is missing or empty.
int ReadIniInt(const char* section, const char* key);

std::string IniLastError();
