// SPDX-License-Identifier: MIT
// The Linux process's tuning: glibc's heap, fontconfig's set-up, the font files' pages, /proc.
#pragma once

#include "platform/ProcessTuning.h"

class LinuxProcessTuning final : public ProcessTuning {
public:
    void limitHeapGrowth() override;
    std::unique_ptr<BackgroundWork> startFontSetUp() override;
    void releaseIdleMemory() override;
    double msecsSinceProcessStart() const override;
};
