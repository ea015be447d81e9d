// SPDX-License-Identifier: MIT
// The audio mixer as the master-volume logic sees it: one device holding one volume
// control with unsigned bounds. The real one is the default PulseAudio sink.
#pragma once

#include <cstdint>

class VolumeBackend {
public:
    virtual ~VolumeBackend() = default;

    // Opens the device (mixer device 0). False when there is none.
    virtual bool openDevice() = 0;
    // Asks the open device for its capabilities; false when it does not answer.
    virtual bool queryCaps() = 0;
    // Finds the speakers line and its volume control; fills the control's id and bounds.
    virtual bool findVolumeControl(std::uint32_t& controlId, std::uint32_t& minimum, std::uint32_t& maximum) = 0;
    // Writes one value for every channel of the control.
    virtual bool setValue(std::uint32_t controlId, std::uint32_t value) = 0;
    // Reads one channel's worth of the control's value.
    virtual bool getValue(std::uint32_t controlId, std::uint32_t& value) = 0;
    virtual void closeDevice() = 0;
};
