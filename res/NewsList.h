// SPDX-License-Identifier: MIT
// The built-in news pages that the alarm can open in launch mode, in the order of the list.
#pragma once

struct NewsEntry {
    const char* name; // shown in the launch-target dialog's list and in the main window (UTF-8)
    const char* url;  // the address opened
};

// Ten news pages and then the end marker. A page's position is the news index the settings keep.
extern const NewsEntry NewsList[11];

// The end marker's name; the marker is never listed or opened.
inline constexpr const char* kNewsListEnd = "最終段";

// The number of pages before the end marker.
int NewsPageCount();

// The page at index; an index outside the list (a missing or hand-edited setting) is the first page.
const NewsEntry& NewsPage(int index);
