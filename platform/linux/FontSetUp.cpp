// SPDX-License-Identifier: MIT
// fontconfig's initialisation on a thread of its own, joined by whoever needs fonts first.
#include "platform/linux/FontSetUp.h"

#include <fontconfig/fontconfig.h>

FontSetUp::FontSetUp()
    : m_thread([] {
        // Parses the configuration files and maps the font cache: the larger part of the
        // first font's cost. The library keeps the result for every later caller.
        FcInit();
    })
{
}

FontSetUp::~FontSetUp()
{
    wait();
}

void FontSetUp::wait()
{
    const std::lock_guard lock(m_joining);
    if (m_thread.joinable())
        m_thread.join();
}
