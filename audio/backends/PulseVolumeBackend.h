// SPDX-License-Identifier: MIT
// The master volume's mixer on PulseAudio (or PipeWire's PulseAudio server): the default sink.
#pragma once

#include "audio/VolumeBackend.h"

#include <chrono>
#include <cstdint>
#include <string>

struct pa_context;
struct pa_mainloop;
struct pa_operation;

// Every call runs on the caller's thread with its own main loop and waits at most
// `timeout` for each answer of the server. The program calls it from the volume's worker
// thread, never from the window's, so the bound no longer protects the clock: it decides
// how long a stuck server holds up the volume work queued behind it, and so how long an
// ending program waits for its last restore. A local server answers within milliseconds.
// The server is found as libpulse finds it (PULSE_SERVER, client.conf, the user's
// runtime directory); no server is ever spawned.
class PulseVolumeBackend final : public VolumeBackend {
public:
    explicit PulseVolumeBackend(std::chrono::milliseconds timeout = std::chrono::milliseconds(500));
    ~PulseVolumeBackend() override;
    PulseVolumeBackend(const PulseVolumeBackend&) = delete;
    PulseVolumeBackend& operator=(const PulseVolumeBackend&) = delete;

    bool openDevice() override;
    bool queryCaps() override;
    // The control is the default sink: its index is the id, bounds 0..PA_VOLUME_NORM.
    bool findVolumeControl(std::uint32_t& controlId, std::uint32_t& minimum, std::uint32_t& maximum) override;
    bool setValue(std::uint32_t controlId, std::uint32_t value) override;
    // The loudest channel of the sink (pa_cvolume_max), which is what desktop volume
    // controls show as the sink's volume.
    bool getValue(std::uint32_t controlId, std::uint32_t& value) override;
    void closeDevice() override;

private:
    using Clock = std::chrono::steady_clock;
    bool waitUntilReady(Clock::time_point deadline);
    bool waitFor(pa_operation* operation, const bool& done);
    bool fetchDefaultSinkName();
    bool iterate(Clock::time_point deadline);

    std::chrono::milliseconds m_timeout;
    pa_mainloop* m_mainloop = nullptr;
    pa_context* m_context = nullptr;
    std::string m_defaultSink;
    std::uint8_t m_channels = 0; // channels of the sink found by findVolumeControl
};
