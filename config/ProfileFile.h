// Reading Korvalen.ini from disk and replacing it atomically.
#pragma once

#include <string>

namespace profile {

enum class ReadResult { Ok, Missing, Failed };

// Reads the whole file. Missing: the path names nothing (bytes empty). Failed: it exists but
// cannot be read as a regular file; error says why. Never creates anything.
ReadResult ReadFileBytes(const std::string& path, std::string& bytes, std::string& error);

// Replaces the file at path with bytes so that it holds either the old or the new content
// whatever happens: a temporary file beside it, flushed to disk, then renamed over it. A
// symbolic link is kept and its target replaced; the old file's permission bits are kept.
// Returns false with error set when the file could not be written; the old file then stays.
bool ReplaceFileAtomically(const std::string& path, const std::string& bytes, std::string& error);

// Sets what IniLastError() returns; Save uses it to report its first failed key.
void SetIniLastError(const std::string& text);

} // namespace profile
