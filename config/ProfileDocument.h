// Korvalen.ini held in memory: the profile-file read rules and the one-line edits of a write.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace profile {

// What a read finds for one key.
struct ProfileValue {
    bool found = false; // a line for the key exists in the first matching section
    bool hasEquals = false; // false: a line without '=', which reads as missing
    std::string text;   // trimmed, outer quotes removed, never cut
};

// A key line of the file and the section it stands in, as spelt there.
struct ProfileKey {
    std::string section;
    std::string key;
};

class ProfileDocument {
public:
    // Takes the file's bytes; a file that is not valid UTF-8 is decoded as code page 932.
    static ProfileDocument FromBytes(std::string_view bytes);

    // The value of key in the first section named section (names compared without regard
    // to ASCII case, blanks around them ignored).
    ProfileValue Find(std::string_view section, std::string_view key) const;

    // Replaces or adds one line; every other line keeps its bytes. The caller has checked
    // the arguments with CheckWritable.
    void Set(std::string_view section, std::string_view key, std::string_view value);

    // Every key line inside a section, in file order, duplicates included.
    std::vector<ProfileKey> Keys() const;

    // The file as it is to be written: UTF-8, the original line ends and layout.
    std::string ToBytes() const;

    // True when the file was read as code page 932, so the next write rewrites it whole.
    bool WasConverted() const { return m_converted; }

private:
    struct Line {
        std::string text; // without the line end
        std::string eol;  // "\n", "\r\n"; for a last line "" or a lone "\r"
    };

    std::string EolForNewLines() const;
    void EnsureLineEnd(std::size_t index);

    std::string m_bom; // a UTF-8 byte-order mark before the first line, kept as it was
    std::vector<Line> m_lines;
    bool m_converted = false;
};

// Why section, key and value cannot be written as one profile line, or an empty text when
// they can: line breaks and zero bytes would split or cut the line, '=' in a key and a line
// that looks like a section line would read back as something else, and text that is not
// UTF-8 would make the whole file read as code page 932.
std::string CheckWritable(std::string_view section, std::string_view key, std::string_view value);

// A profile text as read: at most 259 bytes, cut at a character boundary.
std::string_view ProfileText(const ProfileValue& value);

// A profile integer: sign and leading decimal digits, wrapping modulo 2^32; empty → INI_MISSING.
int ProfileInt(const ProfileValue& value);
int ParseProfileInt(std::string_view text);

// Blanks and tabs removed at both ends.
std::string_view TrimBlanks(std::string_view text);

} // namespace profile
