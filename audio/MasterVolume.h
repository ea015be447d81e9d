// SPDX-License-Identifier: MIT
// The master volume as a percentage, with the cached control of the mixer.
#pragma once

#include "audio/VolumeBackend.h"

#include <chrono>
#include <cstdint>

class MasterVolume {
public:
    explicit MasterVolume(VolumeBackend& backend);
    ~MasterVolume();

    bool SetMasterVolume(unsigned percent);
    bool GetMasterVolume(unsigned& percent);
    // The mute of the same control, cached and closed as the volume's are.
    bool SetMasterMute(bool muted);
    bool GetMasterMute(bool& muted);
    void ResetVolumeControl();

    // Finds the control now and keeps to it: every later operation acts on that output,
    // and fails when it is gone, until UnpinVolumeControl. False when none is found.
    bool PinVolumeControl();
    void UnpinVolumeControl() { m_dwPinnedControl = kNoControl; }
    bool isPinned() const { return m_dwPinnedControl != kNoControl; }

    // The alarm's own streams play unmuted at full stream volume (VolumeBackend::claimAlarmStreams).
    bool ClaimAlarmStreams(std::chrono::milliseconds wait);

    // For tests: the cache state.
    bool isDeviceOpen() const { return m_bMixerOpen; }
    bool hasControl() const { return m_dwVolumeControlId != kNoControl; }

private:
    static constexpr std::uint32_t kNoControl = VolumeBackend::kAnyControl;
    bool OpenMixer();
    bool FindVolumeControl();

    VolumeBackend& m_backend;
    std::uint32_t m_dwVolumeMin = 0;
    std::uint32_t m_dwVolumeMax = 0;
    std::uint32_t m_dwVolumeControlId = kNoControl;
    std::uint32_t m_dwPinnedControl = kNoControl;
    bool m_bMixerOpen = false; // stands for m_hMixer != null
};
