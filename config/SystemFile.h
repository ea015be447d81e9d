// SPDX-License-Identifier: MIT
// What the settings file needs from the operating system: reading a file whole, replacing it
// atomically, and the converter from code page 932. The one place of the config layer that
// calls the system is this header's implementation (config/posix/ on POSIX systems).
#pragma once

#include <cstddef>
#include <string>

namespace profile {

enum class ReadResult { Ok, Missing, Failed };

// Reads the whole file. Missing: the path names nothing (bytes empty). Failed: it exists but
// cannot be read as a regular file; error says why. Never creates anything.
ReadResult readFileBytes(const std::string& path, std::string& bytes, std::string& error);

// Replaces the file at path with bytes so that it holds either the old or the new content
// whatever happens: a temporary file beside it, flushed to disk, then renamed over it. A
// symbolic link is kept and its target replaced; the old file's permission bits are kept.
// A file without write permission for its owner, or one this process may not write, is
// refused rather than replaced behind its owner's back. Returns false with error set when
// the file could not be written; the old file then stays.
//
// The temporary file is named ".NAME.tmp-PID-…" beside the target NAME and is locked
// (flock) by its writer until it is renamed. Before each replacement, every file of that
// pattern beside the target whose lock is free is removed: its writer was killed before it
// could rename or remove it, since the kernel drops the lock with the last descriptor of a
// dead process. A lock tells that more surely than a process id, which the system reuses
// and which a zombie still holds.
bool replaceFileAtomically(const std::string& path, const std::string& bytes, std::string& error);

// Removes the temporary files of killed writes beside the file at path (see above); a write
// that finds the file already up to date calls it, so that a killed save leaves nothing
// behind for long even when nothing changes afterwards.
void removeStaleTemporaries(const std::string& path);

// The C library's converter from code page 932 to UTF-8.
class Cp932Converter {
public:
    enum class Step {
        Done,       // all of the input converted
        OutputFull, // the output is full: hand over more room and go on
        BadInput,   // the input begins with a byte that is no code page 932 or is cut off at the end
    };

    Cp932Converter();
    ~Cp932Converter();
    Cp932Converter(const Cp932Converter&) = delete;
    Cp932Converter& operator=(const Cp932Converter&) = delete;

    // False when the C library has no such converter.
    bool available() const;
    // Converts from in as far as it can into out, moving both on (in and inLeft past what was
    // read, out and outLeft past what was written).
    Step convert(char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft);
    // Forgets what the converter kept of a sequence it saw only part of.
    void reset();

private:
    void* m_handle;
};

} // namespace profile
