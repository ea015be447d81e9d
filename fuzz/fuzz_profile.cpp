// SPDX-License-Identifier: MIT
// Fuzzes the profile reader/writer: any file bytes, any section, key and value.
#include "config/AlarmConfig.h"
#include "config/IniAccess.h"
#include "config/ProfileDocument.h"
#include "config/SettingsKeys.h"
#include "config/TextEncoding.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

bool SameName(std::string_view a, std::string_view b)
{
    a = profile::trimBlanks(a);
    b = profile::trimBlanks(b);
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// What a read returns for a value written as given.
std::string ExpectedText(std::string_view written)
{
    std::string_view text = profile::trimBlanks(written);
    if (text.size() >= 2 && text.front() == text.back() && (text.front() == '"' || text.front() == '\''))
        text = text.substr(1, text.size() - 2);
    return std::string(profile::cutUtf8(text, INI_TEXT_MAX));
}

std::size_t CountChars(std::string_view text)
{
    std::size_t chars = 0;
    for (char c : text)
        chars += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
    return chars;
}

void CheckText(std::string_view text)
{
    Check(profile::isValidUtf8(text), "text is valid UTF-8");
    Check(CountChars(text) <= static_cast<std::size_t>(INI_TEXT_MAX), "text at most 259 characters");
    Check(text.size() < static_cast<std::size_t>(INI_TEXT_BUFFER), "text fits the buffer");
}

bool SameValue(const profile::ProfileValue& a, const profile::ProfileValue& b)
{
    return a.found == b.found && a.hasEquals == b.hasEquals && a.text == b.text;
}

// A directory of its own in memory where possible, so the real file functions run without
// waiting for a disk; removed when the fuzzer ends.
class ScratchDirectory {
public:
    ScratchDirectory()
    {
        for (const char* base : {"/dev/shm", "/tmp"}) {
            m_path = std::string(base) + "/korvalen-fuzz-XXXXXX";
            if (mkdtemp(m_path.data()) != nullptr)
                return;
        }
        std::abort();
    }
    ~ScratchDirectory()
    {
        unlink((m_path + "/" + INI_FILE_NAME).c_str());
        rmdir(m_path.c_str());
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

const std::string& ScratchDir()
{
    static const ScratchDirectory dir;
    return dir.Path();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    Check(file != nullptr, "scratch file can be written");
    Check(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(), "scratch file written whole");
    std::fclose(file);
}

// Load repairs every checked integer into its range and reads texts as any read does; a
// Save of what was loaded reads back as the same integers.
void CheckLoadAndSave(const IniLocation& location)
{
    CAlarmConfig loaded(location);
    Check(loaded.Load() == 1, "Load succeeds");
    for (const SettingKey& entry : settingKeys()) {
        if (entry.type == SettingType::Text) {
            CheckText(entry.textOf(loaded));
            continue;
        }
        const int value = entry.integerOf(loaded);
        Check(!entry.rule.checked || (value >= entry.rule.low && value <= entry.rule.high), "Load repairs");
    }
    // Even a text that no line could be written with (a lone CR, a zero byte) is saved,
    // since the file already reads as it.
    Check(loaded.Save() == 1, "Save of what was loaded succeeds");
    CAlarmConfig reloaded(location);
    reloaded.Load();
    for (const SettingKey& entry : settingKeys()) {
        if (entry.type == SettingType::Integer)
            Check(entry.integerOf(reloaded) == entry.integerOf(loaded), "Save then Load keeps the integers");
    }
}

std::string ReadFile(const std::string& path)
{
    std::string bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    Check(file != nullptr, "written file exists");
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    const std::uint8_t mode = provider.ConsumeIntegral<std::uint8_t>();
    std::string section = provider.ConsumeRandomLengthString(24);
    std::string key = provider.ConsumeRandomLengthString(24);
    const std::string value = provider.ConsumeRandomLengthString(400);
    const std::string file = provider.ConsumeRemainingBytesAsString();

    const profile::ProfileDocument doc = profile::ProfileDocument::fromBytes(file);
    const std::string bytes = doc.toBytes();
    Check(doc.wasConverted() == profile::looksLikeCp932(file), "read as code page 932 only when it looks like it");
    if (doc.wasConverted())
        Check(profile::isValidUtf8(bytes), "a converted file is UTF-8");
    else
        Check(bytes == file, "an untouched UTF-8 file keeps every byte, stray ones too");

    const std::vector<profile::ProfileKey> keys = doc.keys();
    // Half of the inputs write to a key the file already has, spelt differently.
    if ((mode & 1U) != 0 && !keys.empty()) {
        const profile::ProfileKey& existing = keys[(mode >> 1U) % keys.size()];
        section = existing.section;
        key = existing.key;
        for (char& c : key)
            c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }

    // Names reach the access functions as C strings: they end at the first zero byte.
    section.resize(std::strlen(section.c_str()));
    key.resize(std::strlen(key.c_str()));

    for (const profile::ProfileKey& k : keys) {
        const profile::ProfileValue found = doc.find(k.section, k.key);
        CheckText(profile::profileText(found, INI_TEXT_MAX).value_or(""));
        (void)profile::profileInt(found);
    }
    (void)profile::parseProfileInt(value);

    // The same reads through the real file functions.
    const IniLocation location(ScratchDir());
    const std::string path = location.filePath();
    WriteFile(path, file);
    if ((mode & 0x80U) != 0) {
        CheckLoadAndSave(location);
        WriteFile(path, file);
    }
    char buffer[INI_TEXT_BUFFER];
    const int result = ReadIniString(location, section.c_str(), key.c_str(), buffer);
    CheckText(buffer);
    Check((result == INI_MISSING) == (std::strcmp(buffer, INI_NO_INFO) == 0), "ReadIniString result");
    const profile::ProfileValue before = doc.find(section, key);
    Check(ReadIniInt(location, section.c_str(), key.c_str()) == profile::profileInt(before).value_or(INI_MISSING),
          "ReadIniInt agrees");

    if (!profile::checkWritable(section, key, value).empty()) {
        Check(WriteIniString(location, section.c_str(), key.c_str(), value) == 0, "refused write reports failure");
        Check(ReadFile(path) == file, "refused write leaves the file");
        return 0;
    }

    profile::ProfileDocument edited = doc;
    edited.set(section, key, value);
    const std::string written = edited.toBytes();
    Check(!profile::looksLikeCp932(written), "a written file never reads as code page 932");

    // Only the one line changed: what lies between the common head and tail of the old and
    // new bytes holds no line end of the old file. Stray bytes of the other lines stay,
    // unless the file comes out all UTF-8: then they were written as they read.
    if (!doc.wasConverted()) {
        const std::string base = profile::isValidUtf8(written) ? profile::toValidUtf8(file) : file;
        std::size_t head = 0;
        while (head < base.size() && head < written.size() && base[head] == written[head])
            ++head;
        std::size_t tail = 0;
        while (tail < base.size() - head && tail < written.size() - head
               && base[base.size() - 1 - tail] == written[written.size() - 1 - tail])
            ++tail;
        const std::string_view oldMiddle(base.data() + head, base.size() - head - tail);
        Check(oldMiddle.find('\n') == std::string_view::npos, "every other line kept");
    }

    const profile::ProfileDocument reread = profile::ProfileDocument::fromBytes(written);
    Check(!reread.wasConverted(), "written file reads as UTF-8");
    const profile::ProfileValue after = reread.find(section, key);
    Check(after.found && after.hasEquals, "written key is found");
    Check(profile::profileText(after, INI_TEXT_MAX) == ExpectedText(value), "read after write returns the value");
    const std::optional<int> expectedInt =
        after.text.empty() ? std::nullopt : std::optional(profile::parseProfileInt(after.text));
    Check(profile::profileInt(after) == expectedInt, "integer read after write");

    for (const profile::ProfileKey& k : keys) {
        if (SameName(k.section, section) && SameName(k.key, key))
            continue;
        Check(SameValue(doc.find(k.section, k.key), reread.find(k.section, k.key)), "other keys unchanged");
    }

    // The same write through the real file functions gives the same bytes.
    Check(WriteIniString(location, section.c_str(), key.c_str(), value) == 1, "write succeeds");
    Check(ReadFile(path) == written, "file holds the edited bytes");
    return 0;
}
