// SPDX-License-Identifier: MIT
// A profile (INI) file held in memory: the read rules and the one-line edits of a write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace profile {

// What a read finds for one key.
struct ProfileValue {
    bool found = false;     // a line for the key exists in the first matching section
    bool hasEquals = false; // false: a line without '=', which reads as missing
    std::string text;       // trimmed, outer quotes removed, valid UTF-8, never cut
};

// A key line of the file and the section it stands in, as spelt there (stray invalid bytes
// read as U+FFFD, as in values, and names match as they read).
struct ProfileKey {
    std::string section;
    std::string key;
};

class ProfileDocument {
public:
    // Takes the file's bytes. A file that looks like code page 932 (see looksLikeCp932) is
    // decoded; any other is kept as UTF-8 byte for byte, stray invalid bytes included.
    static ProfileDocument fromBytes(std::string bytes);

    // The value of key in the first section named section (names compared without regard
    // to ASCII case, blanks around them ignored). Stray invalid bytes of the value read as
    // U+FFFD.
    ProfileValue find(std::string_view section, std::string_view key) const;

    // Replaces or adds one line; every other line keeps its bytes. The caller has checked
    // the arguments with checkWritable.
    void set(std::string_view section, std::string_view key, std::string_view value);

    // Every key line inside a section, in file order, duplicates included.
    std::vector<ProfileKey> keys() const;

    // The file as it is to be written: UTF-8, the original line ends and layout. Lines that
    // no write replaced keep their bytes, stray invalid ones included, unless those would
    // then outnumber the file's multi-byte characters: such a file would read back as code
    // page 932 and turn every Japanese text into mojibake, so its stray bytes are written
    // as U+FFFD instead.
    std::string toBytes() const;

    // True when the file was read as code page 932, so the next write rewrites it whole.
    bool wasConverted() const { return m_converted; }

    // True when toBytes() gives exactly the bytes the document was made from, or was last
    // written as (see markWritten). Costs no copy of the file.
    bool isUnchanged() const;

    // The file now holds bytes, which toBytes() gave: the document stands for them from now
    // on. A key changed after this and changed back counts as a change then (a rewrite with
    // the same bytes).
    void markWritten(std::string bytes);

private:
    enum class Eol : unsigned char { None, Lf, CrLf, Cr }; // a last line may have none or a lone CR
    // A line as read is a piece of m_text; a line written or added here is one of m_edits.
    struct Line {
        std::size_t offset; // into m_text, or the index in m_edits
        std::size_t length; // in m_text
        Eol eol;
        bool isEdited;
    };
    // The lines of a section: its header line and the index past its last.
    struct SectionSpan {
        std::size_t header;
        std::size_t end;
    };
    // A section in the index: its span and the hash of its name as it reads.
    struct IndexedSection {
        std::uint64_t nameHash;
        SectionSpan span;
    };

    std::string_view textOf(const Line& line) const;
    std::size_t joinedSize() const;
    static std::string_view eolText(Eol eol);
    Eol eolForNewLines() const;
    Line editedLine(std::string text, Eol eol);
    void ensureLineEnd(std::size_t index);
    void insertLine(std::size_t index, Line line);
    const SectionSpan* findSection(std::string_view section) const;
    static std::uint64_t nameHash(std::string_view name);
    void indexSection(std::string_view name, SectionSpan span) const;

    std::string m_text; // the file as read, decoded when it was code page 932
    std::vector<std::string> m_edits;
    std::string m_bom; // a UTF-8 byte-order mark before the first line, kept as it was
    std::vector<Line> m_lines;
    bool m_converted = false;
    bool m_changed = false; // a line was replaced by different text, or added, since the last write
    bool m_written = false; // markWritten kept the lines: the file holds them, not m_text
    // Every section, by the hash of its name and then in file order. Built by the first read,
    // kept up to date by writes; a file of many megabytes then costs one pass, not one for
    // every key, and one block of memory, not one for every section.
    mutable std::vector<IndexedSection> m_sections;
    mutable bool m_indexed = false;
};

// Why section, key and value cannot be written as one profile line, or an empty text when
// they can: line breaks and zero bytes would split or cut the line, '=' in a key and a line
// that looks like a section line would read back as something else, and text that is not
// UTF-8 would make the file read as code page 932.
std::string checkWritable(std::string_view section, std::string_view key, std::string_view value);

// A profile text as read: at most maxChars characters, cut at a character boundary;
// nothing when the key is missing or its line has no '='.
std::optional<std::string_view> profileText(const ProfileValue& value, std::size_t maxChars);

// A profile integer: sign and leading decimal digits, wrapping modulo 2^32; nothing when
// the key is missing or its value is empty.
std::optional<int> profileInt(const ProfileValue& value);
int parseProfileInt(std::string_view text);

// Blanks and tabs removed at both ends.
std::string_view trimBlanks(std::string_view text);

} // namespace profile
