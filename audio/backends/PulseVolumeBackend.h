// SPDX-License-Identifier: MIT
// The master volume's mixer on PulseAudio (or PipeWire's PulseAudio server): the sink that
// the alarm's stream plays on, else the default sink.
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
    // The control is a sink: its index is the id, bounds 0..PA_VOLUME_NORM. Unless one is
    // wanted, the sink of a stream marked as the alarm's (kAlarmStreamId; one that plays
    // before one that is corked), else the default sink: the sound server moves a stream
    // that was not given a sink of its own to the new default when the default changes, so
    // either is where the alarm is heard.
    bool findVolumeControl(std::uint32_t wanted, std::uint32_t& controlId, std::uint32_t& minimum,
                           std::uint32_t& maximum) override;
    bool setValue(std::uint32_t controlId, std::uint32_t value) override;
    // The loudest channel of the sink (pa_cvolume_max), which is what desktop volume
    // controls show as the sink's volume.
    bool getValue(std::uint32_t controlId, std::uint32_t& value) override;
    bool getMute(std::uint32_t controlId, bool& muted) override;
    bool setMute(std::uint32_t controlId, bool muted) override;
    // Looks for the alarm's sink inputs every few milliseconds until one is there or `wait`
    // has passed, and sets each of them unmuted at PA_VOLUME_NORM.
    bool claimAlarmStreams(std::chrono::milliseconds wait) override;
    void closeDevice() override;

private:
    using Clock = std::chrono::steady_clock;
    bool waitUntilReady(Clock::time_point deadline);
    bool waitFor(pa_operation* operation, const bool& done);
    bool fetchDefaultSinkName();
    bool sinkInfo(std::uint32_t index, std::uint8_t* channels, std::uint32_t* volume, bool* muted);
    bool iterate(Clock::time_point deadline);

    std::chrono::milliseconds m_timeout;
    pa_mainloop* m_mainloop = nullptr;
    pa_context* m_context = nullptr;
    std::string m_defaultSink;
    std::uint8_t m_channels = 0; // channels of the sink found by findVolumeControl
};
