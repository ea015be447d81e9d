// SPDX-License-Identifier: MIT
// Reads and writes the master volume as a percentage of the mixer control's range.
#include "audio/MasterVolume.h"

MasterVolume::MasterVolume(VolumeBackend& backend)
    : m_backend(backend)
{
}

MasterVolume::~MasterVolume()
{
    // A device still held after a failure must not outlive us.
    ResetVolumeControl();
}

bool MasterVolume::OpenMixer()
{
    if (m_bMixerOpen)
        return true;
    if (!m_backend.openDevice())
        return false;
    m_bMixerOpen = true;
    // When the device does not answer it stays open: the next attempt reuses it.
    return m_backend.queryCaps();
}

bool MasterVolume::FindVolumeControl()
{
    if (m_dwVolumeControlId != kNoControl)
        return true;
    if (!OpenMixer())
        return false;
    std::uint32_t id = kNoControl;
    std::uint32_t minimum = 0;
    std::uint32_t maximum = 0;
    if (!m_backend.findVolumeControl(m_dwPinnedControl, id, minimum, maximum))
        return false;
    m_dwVolumeMin = minimum;
    m_dwVolumeMax = maximum;
    m_dwVolumeControlId = id;
    return true;
}

bool MasterVolume::SetMasterVolume(unsigned percent)
{
    if (!FindVolumeControl())
        return false;
    // Multiply before dividing, in 32-bit unsigned arithmetic, truncating.
    const std::uint32_t range = m_dwVolumeMax - m_dwVolumeMin;
    const std::uint32_t value = m_dwVolumeMin + (range * static_cast<std::uint32_t>(percent)) / 100u;
    if (!m_backend.setValue(m_dwVolumeControlId, value))
        return false; // keep the device and the control for the next attempt
    ResetVolumeControl();
    return true;
}

bool MasterVolume::GetMasterVolume(unsigned& percent)
{
    if (!FindVolumeControl())
        return false;
    const std::uint32_t range = m_dwVolumeMax - m_dwVolumeMin;
    // A control without a range has no percentage; treat it like a failed read.
    if (range == 0)
        return false;
    std::uint32_t value = 0;
    if (!m_backend.getValue(m_dwVolumeControlId, value))
        return false;
    // Nearest percent, halves going up.
    percent = ((value - m_dwVolumeMin) * 100u + range / 2u) / range;
    ResetVolumeControl();
    return true;
}

bool MasterVolume::SetMasterMute(bool muted)
{
    if (!FindVolumeControl())
        return false;
    if (!m_backend.setMute(m_dwVolumeControlId, muted))
        return false;
    ResetVolumeControl();
    return true;
}

bool MasterVolume::GetMasterMute(bool& muted)
{
    if (!FindVolumeControl())
        return false;
    bool current = false;
    if (!m_backend.getMute(m_dwVolumeControlId, current))
        return false;
    muted = current;
    ResetVolumeControl();
    return true;
}

bool MasterVolume::PinVolumeControl()
{
    if (!FindVolumeControl())
        return false;
    // The device stays open for the operation that follows.
    m_dwPinnedControl = m_dwVolumeControlId;
    return true;
}

bool MasterVolume::ClaimAlarmStreams(std::chrono::milliseconds wait)
{
    if (!OpenMixer())
        return false;
    if (!m_backend.claimAlarmStreams(wait))
        return false;
    ResetVolumeControl();
    return true;
}

void MasterVolume::ResetVolumeControl()
{
    if (m_bMixerOpen)
        m_backend.closeDevice();
    m_bMixerOpen = false;
    m_dwVolumeControlId = kNoControl;
}
