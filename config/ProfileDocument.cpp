// SPDX-License-Identifier: MIT
// Parsing and one-line editing of a profile file held in memory.
#include "config/ProfileDocument.h"

#include "config/TextEncoding.h"

#include <algorithm>
#include <cstdint>

namespace profile {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80U; });
}

// A name of the file as it reads: stray invalid bytes as U+FFFD, like any text.
std::string readName(std::string_view name)
{
    return isAscii(name) ? std::string(name) : toValidUtf8(name);
}

// Whether a name spelt in the file is the wanted one.
bool isNamed(std::string_view fileName, std::string_view wanted)
{
    if (isAscii(fileName))
        return sameName(fileName, wanted);
    return sameName(toValidUtf8(fileName), wanted);
}

// The section name of a section line, or nothing for any other line. A '[' without a
// closing ']' is an ordinary line.
std::optional<std::string_view> sectionName(std::string_view line)
{
    const std::string_view trimmed = trimBlanks(line);
    if (trimmed.empty() || trimmed.front() != '[')
        return std::nullopt;
    const std::size_t close = trimmed.rfind(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return trimBlanks(trimmed.substr(1, close - 1));
}

struct KeyLine {
    std::string_view key;
    std::optional<std::string_view> value; // nothing for a line without '='
};

KeyLine splitKeyLine(std::string_view line)
{
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return {trimBlanks(line), std::nullopt};
    return {trimBlanks(line.substr(0, equals)), trimBlanks(line.substr(equals + 1))};
}

std::string_view stripOuterQuotes(std::string_view value)
{
    if (value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\''))
        return value.substr(1, value.size() - 2);
    return value;
}

bool isBlank(std::string_view line)
{
    return trimBlanks(line).empty();
}

bool hasAny(std::string_view text, std::string_view chars)
{
    return text.find_first_of(chars) != std::string_view::npos;
}

} // namespace

std::string_view trimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

ProfileDocument ProfileDocument::fromBytes(std::string bytes)
{
    ProfileDocument doc;
    if (looksLikeCp932(bytes)) {
        doc.m_text = cp932ToUtf8(bytes);
        doc.m_converted = true;
    } else {
        doc.m_text = std::move(bytes);
    }
    std::string_view text = doc.m_text;
    std::size_t start = 0;
    if (text.substr(0, kBom.size()) == kBom) {
        doc.m_bom = kBom;
        start = kBom.size();
    }
    std::size_t lineCount = 1;
    for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1))
        ++lineCount;
    doc.m_lines.reserve(lineCount);
    while (start < text.size()) {
        const std::size_t newline = text.find('\n', start);
        if (newline == std::string_view::npos) {
            std::size_t length = text.size() - start;
            // A CR at the very end is the first half of a CR LF; the LF added before the
            // next appended line must not turn it into a different value.
            Eol eol = Eol::None;
            if (text.back() == '\r') {
                --length;
                eol = Eol::Cr;
            }
            doc.m_lines.push_back({start, length, eol, false});
            break;
        }
        std::size_t end = newline;
        Eol eol = Eol::Lf;
        if (end > start && text[end - 1] == '\r') {
            --end;
            eol = Eol::CrLf;
        }
        doc.m_lines.push_back({start, end - start, eol, false});
        start = newline + 1;
    }
    return doc;
}

std::string_view ProfileDocument::textOf(const Line& line) const
{
    if (line.isEdited)
        return m_edits[line.offset];
    return std::string_view(m_text).substr(line.offset, line.length);
}

ProfileDocument::Line ProfileDocument::editedLine(std::string text, Eol eol)
{
    m_edits.push_back(std::move(text));
    return {m_edits.size() - 1, 0, eol, true};
}

std::string_view ProfileDocument::eolText(Eol eol)
{
    switch (eol) {
    case Eol::Lf: return "\n";
    case Eol::CrLf: return "\r\n";
    case Eol::Cr: return "\r";
    case Eol::None: break;
    }
    return {};
}

std::uint64_t ProfileDocument::nameHash(std::string_view name)
{
    // FNV-1a of the name as it reads, ASCII letters folded to lower case as names match.
    const auto hash = [](std::string_view text) {
        std::uint64_t h = 14695981039346656037U;
        for (const char c : text) {
            h ^= static_cast<unsigned char>(lowerAscii(c));
            h *= 1099511628211U;
        }
        return h;
    };
    return isAscii(name) ? hash(name) : hash(toValidUtf8(name));
}

void ProfileDocument::indexSection(std::string_view name, SectionSpan span) const
{
    const IndexedSection entry{nameHash(name), span};
    const auto at = std::upper_bound(m_sections.begin(), m_sections.end(), entry, [](const auto& a, const auto& b) {
        return a.nameHash != b.nameHash ? a.nameHash < b.nameHash : a.span.header < b.span.header;
    });
    m_sections.insert(at, entry);
}

const ProfileDocument::SectionSpan* ProfileDocument::findSection(std::string_view section) const
{
    if (!m_indexed) {
        // One pass over the file finds every section; a read then looks only at its own.
        m_sections.clear();
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            const auto name = sectionName(textOf(m_lines[i]));
            if (!name)
                continue;
            if (!m_sections.empty())
                m_sections.back().span.end = i;
            m_sections.push_back({nameHash(*name), {i, i + 1}});
        }
        if (!m_sections.empty())
            m_sections.back().span.end = m_lines.size();
        std::stable_sort(m_sections.begin(), m_sections.end(),
                         [](const auto& a, const auto& b) { return a.nameHash < b.nameHash; });
        m_indexed = true;
    }
    // Only the first section of a name is ever searched: the first of the same hash, in file
    // order, whose name matches.
    const std::string_view wanted = trimBlanks(section);
    const std::uint64_t hash = nameHash(wanted);
    auto it = std::lower_bound(m_sections.begin(), m_sections.end(), hash,
                               [](const IndexedSection& entry, std::uint64_t h) { return entry.nameHash < h; });
    for (; it != m_sections.end() && it->nameHash == hash; ++it) {
        const auto name = sectionName(textOf(m_lines[it->span.header]));
        if (name && isNamed(*name, wanted))
            return &it->span;
    }
    return nullptr;
}

void ProfileDocument::insertLine(std::size_t index, Line line)
{
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
    for (IndexedSection& entry : m_sections) {
        SectionSpan& span = entry.span;
        if (span.header >= index)
            ++span.header;
        if (span.end >= index)
            ++span.end;
    }
}

ProfileValue ProfileDocument::find(std::string_view section, std::string_view key) const
{
    const SectionSpan* span = findSection(section);
    if (!span)
        return {};
    const std::string_view wantedKey = trimBlanks(key);
    for (std::size_t i = span->header + 1; i < span->end; ++i) {
        const std::string_view text = textOf(m_lines[i]);
        if (isBlank(text))
            continue;
        const KeyLine keyLine = splitKeyLine(text);
        if (!isNamed(keyLine.key, wantedKey))
            continue;
        ProfileValue result;
        result.found = true;
        if (keyLine.value) {
            result.hasEquals = true;
            result.text = toValidUtf8(stripOuterQuotes(*keyLine.value));
        }
        return result;
    }
    return {};
}

void ProfileDocument::set(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string_view wantedSection = trimBlanks(section);
    const std::string_view wantedKey = trimBlanks(key);
    const std::string_view newValue = trimBlanks(value);
    const Eol eol = eolForNewLines();
    const std::string newLine = std::string(wantedKey) + "=" + std::string(newValue);

    if (const SectionSpan* span = findSection(wantedSection)) {
        std::size_t lastNonBlank = span->header;
        for (std::size_t i = span->header + 1; i < span->end; ++i) {
            const std::string_view text = textOf(m_lines[i]);
            if (isBlank(text))
                continue;
            lastNonBlank = i;
            const KeyLine keyLine = splitKeyLine(text);
            if (isNamed(keyLine.key, wantedKey)) {
                // The key keeps the spelling the file already has.
                std::string replaced = std::string(keyLine.key) + "=" + std::string(newValue);
                // A save writes every key; one that already reads so changes nothing.
                if (replaced == text)
                    return;
                if (m_lines[i].isEdited)
                    m_edits[m_lines[i].offset] = std::move(replaced);
                else
                    m_lines[i] = editedLine(std::move(replaced), m_lines[i].eol);
                m_changed = true;
                return;
            }
        }
        ensureLineEnd(lastNonBlank);
        insertLine(lastNonBlank + 1, editedLine(newLine, eol));
        m_changed = true;
        return;
    }
    m_changed = true;
    if (!m_lines.empty())
        ensureLineEnd(m_lines.size() - 1);
    const std::size_t header = m_lines.size();
    m_lines.push_back(editedLine("[" + std::string(wantedSection) + "]", eol));
    m_lines.push_back(editedLine(newLine, eol));
    indexSection(wantedSection, SectionSpan{header, header + 2});
}

std::string ProfileDocument::toBytes() const
{
    std::string bytes = m_bom;
    bytes.reserve(m_text.size() + 4096);
    for (const Line& line : m_lines) {
        bytes += textOf(line);
        bytes += eolText(line.eol);
    }
    if (!m_converted && looksLikeCp932(bytes))
        return toValidUtf8(bytes);
    return bytes;
}

bool ProfileDocument::isUnchanged() const
{
    if (m_converted)
        return false;
    if (!m_changed)
        return true;
    // m_text is no longer what the file holds: a change since the write is a change.
    if (m_written)
        return false;
    // Line by line against the file as read, without building the new bytes: a line read
    // from the file that is still in its place is equal without looking at it.
    const std::string_view file = m_text;
    std::size_t at = m_bom.size();
    const auto follows = [&](std::string_view piece) {
        if (file.size() - at < piece.size() || file.compare(at, piece.size(), piece) != 0)
            return false;
        at += piece.size();
        return true;
    };
    for (const Line& line : m_lines) {
        if (!line.isEdited && line.offset == at)
            at += line.length;
        else if (!follows(textOf(line)))
            return false;
        if (!follows(eolText(line.eol)))
            return false;
    }
    return at == file.size();
}

std::size_t ProfileDocument::joinedSize() const
{
    std::size_t size = m_bom.size();
    for (const Line& line : m_lines)
        size += (line.isEdited ? m_edits[line.offset].size() : line.length) + eolText(line.eol).size();
    return size;
}

void ProfileDocument::markWritten(std::string bytes)
{
    // toBytes() rewrote the file (from code page 932, or its stray bytes as U+FFFD, each of
    // which makes it longer): read back what was written. Otherwise the lines already hold
    // it, and reading 50 MB again would only cost time and memory.
    if (m_converted || bytes.size() != joinedSize()) {
        *this = fromBytes(std::move(bytes));
        return;
    }
    m_changed = false;
    m_written = true;
}

ProfileDocument::Eol ProfileDocument::eolForNewLines() const
{
    if (!m_lines.empty() && (m_lines.front().eol == Eol::CrLf || m_lines.front().eol == Eol::Cr))
        return Eol::CrLf;
    return Eol::Lf;
}

std::vector<ProfileKey> ProfileDocument::keys() const
{
    std::vector<ProfileKey> keys;
    std::optional<std::string_view> section;
    for (const Line& line : m_lines) {
        const std::string_view text = textOf(line);
        if (const auto name = sectionName(text))
            section = name;
        else if (section && !isBlank(text))
            keys.push_back({readName(*section), readName(splitKeyLine(text).key)});
    }
    return keys;
}

void ProfileDocument::ensureLineEnd(std::size_t index)
{
    Eol& eol = m_lines[index].eol;
    if (eol == Eol::Cr)
        eol = Eol::CrLf;
    else if (eol == Eol::None)
        eol = eolForNewLines();
}

std::string checkWritable(std::string_view section, std::string_view key, std::string_view value)
{
    using namespace std::string_view_literals;
    const std::string_view breaks = "\r\n\0"sv;
    if (hasAny(section, breaks))
        return "section name holds a line break or a zero byte";
    if (hasAny(key, breaks))
        return "key name holds a line break or a zero byte";
    if (hasAny(value, breaks))
        return "value holds a line break or a zero byte";
    if (hasAny(key, "="))
        return "key name holds '='";
    if (sectionName(std::string(trimBlanks(key)) + "=" + std::string(trimBlanks(value))))
        return "the line would read as a section line";
    if (!isValidUtf8(section) || !isValidUtf8(key) || !isValidUtf8(value))
        return "text is not valid UTF-8";
    return {};
}

std::optional<std::string_view> profileText(const ProfileValue& value, std::size_t maxChars)
{
    if (!value.found || !value.hasEquals)
        return std::nullopt;
    return cutUtf8(value.text, maxChars);
}

std::optional<int> profileInt(const ProfileValue& value)
{
    if (!value.found || !value.hasEquals || value.text.empty())
        return std::nullopt;
    return parseProfileInt(value.text);
}

int parseProfileInt(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Unsigned arithmetic wraps modulo 2^32 as the Windows profile functions do.
    std::uint32_t number = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        number = number * 10U + static_cast<std::uint32_t>(text[i] - '0');
    if (negative)
        number = 0U - number;
    return static_cast<int>(static_cast<std::int32_t>(number));
}

} // namespace profile
