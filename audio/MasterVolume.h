// SPDX-License-Identifier: MIT
// The master volume as a percentage, with the cached control of the mixer.
#pragma once

#include "audio/VolumeBackend.h"

#include <cstdint>

class MasterVolume {
public:
    explicit MasterVolume(VolumeBackend& backend);
    ~MasterVolume();

    bool SetMasterVolume(unsigned percent);
    bool GetMasterVolume(unsigned& percent);
    void ResetVolumeControl();

    // For tests: the cache state.
    bool isDeviceOpen() const { return m_bMixerOpen; }
    bool hasControl() const { return m_dwVolumeControlId != kNoControl; }

private:
    static constexpr std::uint32_t kNoControl = 0xFFFFFFFFu;
    bool OpenMixer();
    bool FindVolumeControl();

    VolumeBackend& m_backend;
    std::uint32_t m_dwVolumeMin = 0;
    std::uint32_t m_dwVolumeMax = 0;
    std::uint32_t m_dwVolumeControlId = kNoControl;
    bool m_bMixerOpen = false; // stands for m_hMixer != null
};
