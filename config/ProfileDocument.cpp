// Parsing and one-line editing of a profile file held in memory.
#include "config/ProfileDocument.h"

#include "config/IniAccess.h"
#include "config/TextEncoding.h"

#include <cstdint>

namespace profile {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::size_t kTextMax = INI_TEXT_MAX;

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

// The section name of a section line, or nothing for any other line. A '[' without a
// closing ']' is an ordinary line.
std::optional<std::string_view> SectionName(std::string_view line)
{
    const std::string_view trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() != '[')
        return std::nullopt;
    const std::size_t close = trimmed.rfind(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return TrimBlanks(trimmed.substr(1, close - 1));
}

struct KeyLine {
    std::string_view key;
    std::optional<std::string_view> value; // nothing for a line without '='
};

KeyLine SplitKeyLine(std::string_view line)
{
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return {TrimBlanks(line), std::nullopt};
    return {TrimBlanks(line.substr(0, equals)), TrimBlanks(line.substr(equals + 1))};
}

std::string_view StripOuterQuotes(std::string_view value)
{
    if (value.size() >= 2 && value.front() == value.back()
        && (value.front() == '"' || value.front() == '\''))
        return value.substr(1, value.size() - 2);
    return value;
}

bool IsBlank(std::string_view line)
{
    return TrimBlanks(line).empty();
}

bool HasAny(std::string_view text, std::string_view chars)
{
    return text.find_first_of(chars) != std::string_view::npos;
}

} // namespace

std::string_view TrimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

ProfileDocument ProfileDocument::FromBytes(std::string_view bytes)
{
    ProfileDocument doc;
    std::string decoded;
    std::string_view text = bytes;
    if (!IsValidUtf8(bytes)) {
        decoded = Cp932ToUtf8(bytes);
        text = decoded;
        doc.m_converted = true;
    }
    if (text.substr(0, kBom.size()) == kBom) {
        doc.m_bom = kBom;
        text.remove_prefix(kBom.size());
    }
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t newline = text.find('\n', start);
        if (newline == std::string_view::npos) {
            std::string_view last = text.substr(start);
            // A CR at the very end is the first half of a CR LF; the LF added before the
            // next appended line must not turn it into a different value.
            std::string eol;
            if (last.back() == '\r') {
                last.remove_suffix(1);
                eol = "\r";
            }
            doc.m_lines.push_back({std::string(last), std::move(eol)});
            break;
        }
        std::size_t end = newline;
        std::string eol = "\n";
        if (end > start && text[end - 1] == '\r') {
            --end;
            eol = "\r\n";
        }
        doc.m_lines.push_back({std::string(text.substr(start, end - start)), std::move(eol)});
        start = newline + 1;
    }
    return doc;
}

ProfileValue ProfileDocument::Find(std::string_view section, std::string_view key) const
{
    const std::string_view wantedSection = TrimBlanks(section);
    const std::string_view wantedKey = TrimBlanks(key);
    bool inSection = false;
    for (const Line& line : m_lines) {
        if (const auto name = SectionName(line.text)) {
            if (inSection)
                break; // only the first section of that name is searched
            inSection = SameName(*name, wantedSection);
            continue;
        }
        if (!inSection || IsBlank(line.text))
            continue;
        const KeyLine keyLine = SplitKeyLine(line.text);
        if (!SameName(keyLine.key, wantedKey))
            continue;
        ProfileValue result;
        result.found = true;
        if (keyLine.value) {
            result.hasEquals = true;
            result.text = std::string(StripOuterQuotes(*keyLine.value));
        }
        return result;
    }
    return {};
}

void ProfileDocument::Set(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string_view wantedSection = TrimBlanks(section);
    const std::string_view wantedKey = TrimBlanks(key);
    const std::string_view newValue = TrimBlanks(value);

    std::optional<std::size_t> sectionLine;
    std::size_t lastNonBlank = 0;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        std::string& text = m_lines[i].text;
        if (const auto name = SectionName(text)) {
            if (sectionLine)
                break;
            if (SameName(*name, wantedSection)) {
                sectionLine = i;
                lastNonBlank = i;
            }
            continue;
        }
        if (!sectionLine || IsBlank(text))
            continue;
        lastNonBlank = i;
        const KeyLine keyLine = SplitKeyLine(text);
        if (SameName(keyLine.key, wantedKey)) {
            // The key keeps the spelling the file already has.
            text = std::string(keyLine.key) + "=" + std::string(newValue);
            return;
        }
    }

    const std::string eol = EolForNewLines();
    const std::string newLine = std::string(wantedKey) + "=" + std::string(newValue);
    if (sectionLine) {
        EnsureLineEnd(lastNonBlank);
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(lastNonBlank + 1),
                       Line{newLine, eol});
        return;
    }
    if (!m_lines.empty())
        EnsureLineEnd(m_lines.size() - 1);
    m_lines.push_back({"[" + std::string(wantedSection) + "]", eol});
    m_lines.push_back({newLine, eol});
}

std::string ProfileDocument::ToBytes() const
{
    std::string bytes = m_bom;
    for (const Line& line : m_lines) {
        bytes += line.text;
        bytes += line.eol;
    }
    return bytes;
}

std::string ProfileDocument::EolForNewLines() const
{
    if (!m_lines.empty() && !m_lines.front().eol.empty() && m_lines.front().eol.front() == '\r')
        return "\r\n";
    return "\n";
}

std::vector<ProfileKey> ProfileDocument::Keys() const
{
    std::vector<ProfileKey> keys;
    std::optional<std::string_view> section;
    for (const Line& line : m_lines) {
        if (const auto name = SectionName(line.text))
            section = name;
        else if (section && !IsBlank(line.text))
            keys.push_back({std::string(*section), std::string(SplitKeyLine(line.text).key)});
    }
    return keys;
}

void ProfileDocument::EnsureLineEnd(std::size_t index)
{
    std::string& eol = m_lines[index].eol;
    if (eol == "\r")
        eol = "\r\n";
    else if (eol.empty())
        eol = EolForNewLines();
}

std::string CheckWritable(std::string_view section, std::string_view key, std::string_view value)
{
    using namespace std::string_view_literals;
    const std::string_view breaks = "\r\n\0"sv;
    if (HasAny(section, breaks))
        return "section name holds a line break or a zero byte";
    if (HasAny(key, breaks))
        return "key name holds a line break or a zero byte";
    if (HasAny(value, breaks))
        return "value holds a line break or a zero byte";
    if (HasAny(key, "="))
        return "key name holds '='";
    if (SectionName(std::string(TrimBlanks(key)) + "=" + std::string(TrimBlanks(value))))
        return "the line would read as a section line";
    if (!IsValidUtf8(section) || !IsValidUtf8(key) || !IsValidUtf8(value))
        return "text is not valid UTF-8";
    return {};
}

std::string_view ProfileText(const ProfileValue& value)
{
    if (!value.found || !value.hasEquals)
        return INI_NO_INFO;
    return CutUtf8(value.text, kTextMax);
}

int ProfileInt(const ProfileValue& value)
{
    if (!value.found || !value.hasEquals || value.text.empty())
        return INI_MISSING;
    return ParseProfileInt(value.text);
}

int ParseProfileInt(std::string_view text)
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
