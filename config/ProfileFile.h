// Reading a profile file from disk and replacing it atomically.
#pragma once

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

} // namespace profile
