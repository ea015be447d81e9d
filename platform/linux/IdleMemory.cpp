// SPDX-License-Identifier: MIT
// The release of font file pages once the window is up.
#include "platform/linux/IdleMemory.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/mman.h>
#include <unistd.h>

namespace {

struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    bool isPrivate = false;
};

// A line of /proc/self/maps: "start-end perms offset dev inode [path]". The font files mapped
// without write access.
bool readOnlyFontMapping(const char* line, Mapping& mapping)
{
    std::array<char, 5> perms{};
    if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %4s", &mapping.start, &mapping.end, perms.data()) != 3
        || perms[0] != 'r' || perms[1] == 'w')
        return false;
    mapping.isPrivate = perms[3] == 'p';
    // The path, if any, follows five fields and the blanks after them; it may hold blanks.
    const char* p = line;
    for (int field = 0; field < 5; ++field) {
        while (*p == ' ')
            ++p;
        while (*p != '\0' && *p != ' ' && *p != '\n')
            ++p;
    }
    while (*p == ' ')
        ++p;
    std::string_view path(p);
    while (!path.empty() && std::isspace(static_cast<unsigned char>(path.back())))
        path.remove_suffix(1);
    return IdleMemory::isFontFile(path);
}

// Whether a private mapping holds a page of its own: a copy made when it was written to
// (before it was made read-only), which exists nowhere else. Such a page is resident and
// anonymous, or swapped out (/proc/self/pagemap: bit 63 present, 62 swapped, 61 a file's page).
// False only when every page was seen to be the file's or absent.
bool holdsOwnPages(int pagemap, const Mapping& mapping, std::size_t pageSize)
{
    constexpr std::uint64_t kPresent = 1ULL << 63;
    constexpr std::uint64_t kSwapped = 1ULL << 62;
    constexpr std::uint64_t kFilePage = 1ULL << 61;
    std::array<std::uint64_t, 512> entries{};
    for (std::uintptr_t page = mapping.start / pageSize; page < mapping.end / pageSize;) {
        const std::size_t count = std::min<std::uintptr_t>(entries.size(), mapping.end / pageSize - page);
        const ssize_t got = ::pread(pagemap, entries.data(), count * sizeof(std::uint64_t),
                                    static_cast<off_t>(page * sizeof(std::uint64_t)));
        if (got != static_cast<ssize_t>(count * sizeof(std::uint64_t)))
            return true;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t e = entries[i];
            if ((e & kSwapped) || ((e & kPresent) && !(e & kFilePage)))
                return true;
        }
        page += count;
    }
    return false;
}

} // namespace

bool IdleMemory::isFontFile(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return false;
    const std::string_view ext = path.substr(dot + 1);
    if (ext.size() != 3)
        return false;
    std::array<char, 3> lower{};
    std::transform(ext.begin(), ext.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    const std::string_view e(lower.data(), lower.size());
    return e == "ttf" || e == "otf" || e == "ttc" || e == "pfb";
}

std::size_t IdleMemory::releaseFontFilePages()
{
    // The mappings are listed first and released after: the listing reads what a release changes.
    std::vector<Mapping> fonts;
    {
        const std::unique_ptr<FILE, int (*)(FILE*)> maps(std::fopen("/proc/self/maps", "re"), &std::fclose);
        if (!maps)
            return 0;
        char* line = nullptr;
        std::size_t capacity = 0;
        Mapping mapping;
        while (::getline(&line, &capacity, maps.get()) > 0) {
            if (readOnlyFontMapping(line, mapping))
                fonts.push_back(mapping);
        }
        std::free(line);
    }
    if (fonts.empty())
        return 0;
    const int pagemap = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    const auto pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::size_t released = 0;
    for (const Mapping& m : fonts) {
        // Private pages would be lost; without the page map they cannot be ruled out.
        if (m.isPrivate && (pagemap < 0 || holdsOwnPages(pagemap, m, pageSize)))
            continue;
        // On a file's own pages this only takes them out of this process: they stay in the
        // page cache, and the next read maps the file's bytes again.
        if (::madvise(reinterpret_cast<void*>(m.start), m.end - m.start, MADV_DONTNEED) == 0)
            released += m.end - m.start;
    }
    if (pagemap >= 0)
        ::close(pagemap);
    return released;
}

void IdleMemory::limitHeapGrowth()
{
#if defined(__GLIBC__)
    // Measured over play/stop cycles of the three kinds of sound: with the defaults the
    // process kept about 70 KiB more per cycle, without end; with the heaps limited and a
    // fixed threshold it levels off after a few hundred cycles. Two heaps: the window's
    // thread keeps the main one, and every other thread shares the second, so the start-up
    // work on other threads (the font set-up) does not wait for the window's thread's
    // allocations, nor it for theirs.
    mallopt(M_ARENA_MAX, 2);
    // The default threshold, but fixed: glibc otherwise raises it after each large free, and
    // blocks of that size then stay in the heap for good. Fixed, it also keeps the threshold
    // for trimming the heap's top as it is, so the lines of a big settings file go back to
    // the system once they are freed (a 50 MB file: the same resident memory as with
    // malloc_trim after each reading).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}
