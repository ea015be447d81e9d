// SPDX-License-Identifier: MIT
// UTF-8 validation, repair and cutting; code page 932 decoding through the C library's converter.
#include "config/TextEncoding.h"

#include "config/SystemFile.h"

#include <cstdint>
#include <cstring>

namespace profile {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0U) == 0x80U;
}

// The index of the first byte from i on that is not ASCII, or the size of text. Settings
// files are mostly ASCII, so eight bytes are looked at in one step.
std::size_t skipAscii(std::string_view text, std::size_t i)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080U;
    while (text.size() - i >= sizeof(std::uint64_t)) {
        std::uint64_t chunk;
        std::memcpy(&chunk, text.data() + i, sizeof chunk);
        if ((chunk & kHighBits) != 0)
            break;
        i += sizeof chunk;
    }
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80U)
        ++i;
    return i;
}

// The length of the valid UTF-8 character that starts at text[i], or 0 when the byte there
// starts none.
std::size_t sequenceLength(std::string_view text, std::size_t i)
{
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80U)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80U;
    unsigned char high = 0xBFU;
    if (c >= 0xC2U && c <= 0xDFU) {
        length = 2;
    } else if (c >= 0xE0U && c <= 0xEFU) {
        length = 3;
        if (c == 0xE0U)
            low = 0xA0U; // overlong
        else if (c == 0xEDU)
            high = 0x9FU; // surrogates
    } else if (c >= 0xF0U && c <= 0xF4U) {
        length = 4;
        if (c == 0xF0U)
            low = 0x90U; // overlong
        else if (c == 0xF4U)
            high = 0x8FU; // above U+10FFFF
    } else {
        return 0;
    }
    if (text.size() - i < length)
        return 0;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (second < low || second > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (!isContinuation(static_cast<unsigned char>(text[i + k])))
            return 0;
    }
    return length;
}

} // namespace

bool isValidUtf8(std::string_view text)
{
    for (std::size_t i = skipAscii(text, 0); i < text.size(); i = skipAscii(text, i)) {
        const std::size_t length = sequenceLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

bool looksLikeCp932(std::string_view bytes)
{
    std::size_t invalidBytes = 0;
    std::size_t multiByteChars = 0;
    for (std::size_t i = skipAscii(bytes, 0); i < bytes.size(); i = skipAscii(bytes, i)) {
        const std::size_t length = sequenceLength(bytes, i);
        if (length == 0) {
            ++invalidBytes;
            ++i;
        } else {
            ++multiByteChars;
            i += length;
        }
    }
    return invalidBytes > multiByteChars;
}

std::string toValidUtf8(std::string_view bytes)
{
    if (isValidUtf8(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 16);
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = sequenceLength(bytes, i);
        if (length == 0) {
            out.append(kReplacement);
            ++i;
        } else {
            out.append(bytes.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string_view cutUtf8(std::string_view text, std::size_t maxChars)
{
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isContinuation(static_cast<unsigned char>(text[i])))
            continue;
        if (chars == maxChars)
            return text.substr(0, i);
        ++chars;
    }
    return text;
}

// Appends U+FFFD for every byte the converter cannot take, so a damaged file still reads.
std::string cp932ToUtf8(std::string_view bytes)
{
    std::string out;
    Cp932Converter converter;
    if (!converter.available()) {
        // No converter in this C library: keep ASCII, mark the rest as unreadable.
        for (unsigned char c : bytes) {
            if (c < 0x80U)
                out.push_back(static_cast<char>(c));
            else
                out.append(kReplacement);
        }
        return out;
    }
    std::string input(bytes);
    char* in = input.data();
    std::size_t inLeft = input.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const Cp932Converter::Step step = converter.convert(in, inLeft, outPtr, outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (step != Cp932Converter::Step::BadInput)
            continue;
        // Not a code page 932 sequence, or one cut off at the end: replace one byte and go on
        // from the next.
        out.append(kReplacement);
        ++in;
        --inLeft;
        converter.reset();
    }
    return out;
}

} // namespace profile
