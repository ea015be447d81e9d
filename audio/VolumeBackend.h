// SPDX-License-Identifier: MIT
// The audio mixer as the master-volume logic sees it: one device holding one volume
// control with unsigned bounds and a mute. The real one is the PulseAudio sink that the
// alarm's sound plays on.
#pragma once

#include <chrono>
#include <cstdint>

class VolumeBackend {
public:
    // What findVolumeControl is asked for when no control is wanted in particular.
    static constexpr std::uint32_t kAnyControl = 0xFFFFFFFFu;

    virtual ~VolumeBackend() = default;

    // Opens the device (mixer device 0). False when there is none.
    virtual bool openDevice() = 0;
    // Asks the open device for its capabilities; false when it does not answer.
    virtual bool queryCaps() = 0;
    // Finds the speakers line and its volume control; fills the control's id and bounds.
    // With `wanted` a control found before, that control or none: the output found earlier,
    // even when the system's default output has changed since.
    virtual bool findVolumeControl(std::uint32_t wanted, std::uint32_t& controlId, std::uint32_t& minimum,
                                   std::uint32_t& maximum) = 0;
    // Writes one value for every channel of the control.
    virtual bool setValue(std::uint32_t controlId, std::uint32_t value) = 0;
    // Reads one channel's worth of the control's value.
    virtual bool getValue(std::uint32_t controlId, std::uint32_t& value) = 0;
    // The control's line is muted (silent whatever its volume).
    virtual bool getMute(std::uint32_t controlId, bool& muted) = 0;
    virtual bool setMute(std::uint32_t controlId, bool muted) = 0;
    // The alarm's own streams (see kAlarmStreamId) play unmuted at full stream volume,
    // whatever the sound server put on them: waits up to `wait` for one to appear. True
    // when one was found.
    virtual bool claimAlarmStreams(std::chrono::milliseconds wait) = 0;
    virtual void closeDevice() = 0;
};
