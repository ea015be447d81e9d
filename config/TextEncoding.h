// SPDX-License-Identifier: MIT
// UTF-8 checks and repair, and the Shift-JIS (code page 932) decoding of files from the Windows program.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace profile {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

// True when bytes look like a code page 932 file rather than a UTF-8 one: its bytes that
// belong to no valid UTF-8 character outnumber its valid multi-byte UTF-8 characters. One
// stray byte in a UTF-8 file with Japanese texts therefore does not tip it over.
bool looksLikeCp932(std::string_view bytes);

// The text with every byte that belongs to no valid UTF-8 character replaced by U+FFFD;
// valid text comes back unchanged.
std::string toValidUtf8(std::string_view bytes);

// The longest prefix of valid UTF-8 text that has at most maxChars characters.
std::string_view cutUtf8(std::string_view text, std::size_t maxChars);

// Decodes code page 932 into UTF-8. Bytes that are not code page 932 become U+FFFD, so the
// result is always valid UTF-8.
std::string cp932ToUtf8(std::string_view bytes);

} // namespace profile
