// UTF-8 checks and the Shift-JIS (code page 932) decoding of files from the Windows program.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace profile {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The longest prefix of valid UTF-8 text that has at most maxBytes bytes and ends on a
// character boundary.
std::string_view CutUtf8(std::string_view text, std::size_t maxBytes);

// Decodes code page 932 into UTF-8. Bytes that are not code page 932 become U+FFFD, so the
// result is always valid UTF-8.
std::string Cp932ToUtf8(std::string_view bytes);

} // namespace profile
