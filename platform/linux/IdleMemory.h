// SPDX-License-Identifier: MIT
// Giving back memory that the window's first paint needed and the idle window does not: the
// pages of the font files that were read for it.
#pragma once

#include <cstddef>
#include <string_view>

namespace IdleMemory {

// A font file by its name's extension (.ttf, .otf, .ttc, .pfb, in any case).
bool isFontFile(std::string_view path);

// Drops this process's resident pages of every font file mapped without write access and
// holding no page of its own (no copy made by a write, so nothing but the file's bytes), as
// /proc/self/maps and /proc/self/pagemap show them. The file's pages stay in the system's
// page cache, and a later read (a glyph not drawn before) maps them again, with the same
// bytes. Returns the size of the mappings so released. Only the thread that opens and closes
// font faces (the window's) may call it: a mapping must not be replaced between the listing
// and the release.
std::size_t releaseFontFilePages();

// The heap's one policy: two heaps, and large blocks always mapped on their own so that freeing
// them gives them back, as a big settings file's are once read (glibc; elsewhere nothing).
// Must run before a second thread exists: the number of heaps is fixed when the first thread
// beyond the main one allocates.
void limitHeapGrowth();

} // namespace IdleMemory
