// SPDX-License-Identifier: MIT
// A mixer in memory for the volume logic's tests: configurable bounds and failures, counted
// calls, and other outputs to change to (as when the system's default output changes).
#pragma once

#include "audio/VolumeBackend.h"

#include <cstdint>
#include <map>

class FakeVolumeBackend final : public VolumeBackend {
public:
    // What the mixer has and does.
    bool hasDevice = true;
    bool capsAnswer = true;
    bool hasControl = true;
    bool writeSucceeds = true;
    bool readSucceeds = true;
    std::uint32_t controlId = 7;
    std::uint32_t minimum = 0;
    std::uint32_t maximum = 65535;
    std::uint32_t value = 0; // the control's current value
    bool muted = false;      // and its mute
    bool muteSucceeds = true;
    bool claimSucceeds = true;

    // What was asked of it.
    int opens = 0;
    int closes = 0;
    int capsQueries = 0;
    int controlSearches = 0;
    int writes = 0;
    int claims = 0;
    // Calls that a correct caller never makes: opening twice, or using a closed device
    // or a control id it was not given.
    int misuses = 0;

    bool isOpen() const { return m_open; }
    // The value as a percentage of the default bounds 0..65535, rounded, and the other way.
    int percent() const { return static_cast<int>((value * 100u + 32767u) / 65535u); }
    void setPercent(unsigned percent) { value = 65535u * percent / 100u; }

    // Another output, kept as it is while the control is elsewhere.
    struct Output {
        std::uint32_t value = 0;
        bool muted = false;
    };
    std::map<std::uint32_t, Output> otherOutputs;
    // The output found from now on is `id` (what it held before, or silence at 0): the one
    // found so far keeps its value and mute among the other outputs.
    void switchOutput(std::uint32_t id)
    {
        otherOutputs[controlId] = Output{value, muted};
        const Output next = otherOutputs[id];
        otherOutputs.erase(id);
        controlId = id;
        value = next.value;
        muted = next.muted;
    }
    // The value of output id as a percentage of the default bounds, and its mute.
    int percentOf(std::uint32_t id) const
    {
        const std::uint32_t v = id == controlId ? value : otherOutputs.at(id).value;
        return static_cast<int>((v * 100u + 32767u) / 65535u);
    }
    bool mutedOf(std::uint32_t id) const { return id == controlId ? muted : otherOutputs.at(id).muted; }

    bool openDevice() override
    {
        ++opens;
        if (m_open)
            ++misuses;
        m_open = hasDevice;
        return hasDevice;
    }
    bool queryCaps() override
    {
        ++capsQueries;
        checkOpen();
        return capsAnswer;
    }
    bool findVolumeControl(std::uint32_t wanted, std::uint32_t& id, std::uint32_t& min, std::uint32_t& max) override
    {
        ++controlSearches;
        checkOpen();
        if (!hasControl)
            return false;
        if (wanted != kAnyControl && wanted != controlId && otherOutputs.count(wanted) == 0)
            return false; // that output is gone
        id = wanted == kAnyControl ? controlId : wanted;
        min = minimum;
        max = maximum;
        return true;
    }
    bool setValue(std::uint32_t id, std::uint32_t newValue) override
    {
        ++writes;
        checkControl(id);
        if (!writeSucceeds)
            return false;
        output(id).value = newValue;
        return true;
    }
    bool getValue(std::uint32_t id, std::uint32_t& current) override
    {
        checkControl(id);
        if (!readSucceeds)
            return false;
        current = output(id).value;
        return true;
    }
    bool getMute(std::uint32_t id, bool& current) override
    {
        checkControl(id);
        if (!readSucceeds)
            return false;
        current = output(id).muted;
        return true;
    }
    bool setMute(std::uint32_t id, bool newMuted) override
    {
        checkControl(id);
        if (!muteSucceeds)
            return false;
        output(id).muted = newMuted;
        return true;
    }
    bool claimAlarmStreams(std::chrono::milliseconds) override
    {
        ++claims;
        checkOpen();
        return claimSucceeds;
    }
    void closeDevice() override
    {
        ++closes;
        checkOpen();
        m_open = false;
    }

private:
    void checkOpen()
    {
        if (!m_open)
            ++misuses;
    }
    void checkControl(std::uint32_t id)
    {
        checkOpen();
        if (id != controlId && otherOutputs.count(id) == 0)
            ++misuses;
    }
    // The current output's fields, or another output's; an unknown id reads a scratch output.
    struct OutputRef {
        std::uint32_t& value;
        bool& muted;
    };
    OutputRef output(std::uint32_t id)
    {
        if (id == controlId)
            return {value, muted};
        Output& other = otherOutputs.count(id) ? otherOutputs[id] : m_scratch;
        return {other.value, other.muted};
    }

    bool m_open = false;
    Output m_scratch;
};
