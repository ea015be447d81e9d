// SPDX-License-Identifier: MIT
// Reads fontconfig's configuration and font cache on a thread of its own (see
// ProcessTuning::startFontSetUp).
#pragma once

#include "platform/ProcessTuning.h"

#include <mutex>
#include <thread>

class FontSetUp final : public BackgroundWork {
public:
    FontSetUp();
    ~FontSetUp() override;
    FontSetUp(const FontSetUp&) = delete;
    FontSetUp& operator=(const FontSetUp&) = delete;

    void wait() override;

private:
    std::mutex m_joining;
    std::thread m_thread;
};
