// SPDX-License-Identifier: MIT
// A mixer in memory for the volume logic's tests: configurable bounds and failures, counted calls.
#pragma once

#include "audio/VolumeBackend.h"

#include <cstdint>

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

    // What was asked of it.
    int opens = 0;
    int closes = 0;
    int capsQueries = 0;
    int controlSearches = 0;
    int writes = 0;
    // Calls that a correct caller never makes: opening twice, or using a closed device
    // or a control id it was not given.
    int misuses = 0;

    bool isOpen() const { return m_open; }
    // The value as a percentage of the default bounds 0..65535, rounded, and the other way.
    int percent() const { return static_cast<int>((value * 100u + 32767u) / 65535u); }
    void setPercent(unsigned percent) { value = 65535u * percent / 100u; }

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
    bool findVolumeControl(std::uint32_t& id, std::uint32_t& min, std::uint32_t& max) override
    {
        ++controlSearches;
        checkOpen();
        if (!hasControl)
            return false;
        id = controlId;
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
        value = newValue;
        return true;
    }
    bool getValue(std::uint32_t id, std::uint32_t& current) override
    {
        checkControl(id);
        if (!readSucceeds)
            return false;
        current = value;
        return true;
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
        if (id != controlId)
            ++misuses;
    }

    bool m_open = false;
};
