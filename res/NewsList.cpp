// SPDX-License-Identifier: MIT
// The news pages of the provider's streaming news site.
#include "res/NewsList.h"

#include <cstring>
#include <iterator>

// clang-format off
const NewsEntry NewsList[11] = {
    {"BIGLOBEストリーム-NEWS-ヘッドライン", "https://www.biglobe.ne.jp/index_news1.html"},
    {"BIGLOBEストリーム-NEWS-社会", "https://www.biglobe.ne.jp/index_news2.html"},
    {"BIGLOBEストリーム-NEWS-政治", "https://www.biglobe.ne.jp/index_news3.html"},
    {"BIGLOBEストリーム-NEWS-ビジネス", "https://www.biglobe.ne.jp/index_news4.html"},
    {"BIGLOBEストリーム-NEWS-経済", "https://www.biglobe.ne.jp/index_news5.html"},
    {"BIGLOBEストリーム-NEWS-国際", "https://www.biglobe.ne.jp/index_news6.html"},
    {"BIGLOBEストリーム-NEWS-スポーツ", "https://www.biglobe.ne.jp/index_news7.html"},
    {"BIGLOBEストリーム-NEWS-列島トピックス", "https://www.biglobe.ne.jp/index_news8.html"},
    {"BIGLOBEストリーム-NEWS-天気", "https://www.biglobe.ne.jp/index_weather.html"},
    {"BIGLOBEストリーム-NEWS-芸能", "https://www.biglobe.ne.jp/index_entertain.html"},
    {kNewsListEnd, "Nothing"},
};
// clang-format on

int NewsPageCount()
{
    int count = 0;
    // The bound is tested before the name is read, so the loop ends at the array's end even
    // without a marker. Names are compared by their text, not by address. With the marker at
    // position 10 the count is 10.
    while (count < static_cast<int>(std::size(NewsList)) && std::strcmp(NewsList[count].name, kNewsListEnd) != 0)
        ++count;
    return count;
}

const NewsEntry& NewsPage(int index)
{
    // The limit is the page count, not the array size, so index 10, the marker's own position,
    // gives the first page just as -1 does. Index 9 is the last one taken as it stands.
    return (index >= 0 && index < NewsPageCount()) ? NewsList[index] : NewsList[0];
}
