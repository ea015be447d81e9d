// SPDX-License-Identifier: MIT
// Default-sink volume over libpulse, with bounded waits on a private main loop.
#include "audio/backends/PulseVolumeBackend.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <pulse/volume.h>

#include "audio/SoundPlayer.h"

#include <pulse/proplist.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace {

// Each request to the PulseAudio server is sent on a private main loop that turns only inside
// waitFor or waitUntilReady, so the callbacks run on the calling thread and fill a reply struct on
// the caller's stack. openDevice has to succeed first, because without a context the requests
// return false. findVolumeControl then chooses a sink and keeps its channel count, which setValue
// needs. closeDevice drops the connection and what was learned over it, and runs before each
// opening and on destruction.
struct ServerInfoReply {
    bool done = false;
    std::string defaultSink;
};

// done without found means the server answered but had no such sink, so callers check both.
struct SinkInfoReply {
    bool done = false;
    bool found = false;
    std::uint32_t index = 0;
    std::uint8_t channels = 0;
    pa_volume_t volume = PA_VOLUME_MUTED;
    bool muted = false;
};

// The alarm's streams on the server.
struct AlarmStream {
    std::uint32_t index = 0;
    std::uint32_t sink = 0;
    bool corked = false;
    bool muted = false;
    bool full = false; // every channel at PA_VOLUME_NORM
    std::uint8_t channels = 0;
};

struct SinkInputsReply {
    bool done = false;
    std::vector<AlarmStream> streams;
};

struct SuccessReply {
    bool done = false;
    bool ok = false;
};

void onServerInfo(pa_context*, const pa_server_info* info, void* userdata)
{
    auto* reply = static_cast<ServerInfoReply*>(userdata);
    // A null info still sets done below, so the wait ends with an empty name instead of running
    // into its timeout.
    if (info && info->default_sink_name)
        reply->defaultSink = info->default_sink_name;
    reply->done = true;
}

void onSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* userdata)
{
    auto* reply = static_cast<SinkInfoReply*>(userdata);
    if (eol != 0) { // end of list, or an error such as "no such sink"
        reply->done = true;
        return;
    }
    if (!info || reply->found)
        return;
    reply->found = true;
    reply->index = info->index;
    reply->channels = info->volume.channels;
    // The loudest channel stands for the whole sink: channels at 30000 and 45000 are read as
    // 45000.
    reply->volume = pa_cvolume_max(&info->volume);
    reply->muted = info->mute != 0;
}

void onSinkInput(pa_context*, const pa_sink_input_info* info, int eol, void* userdata)
{
    auto* reply = static_cast<SinkInputsReply*>(userdata);
    if (eol != 0) {
        reply->done = true;
        return;
    }
    if (!info || !info->proplist)
        return;
    const char* mark = pa_proplist_gets(info->proplist, kAlarmStreamProperty);
    if (!mark || std::strcmp(mark, kAlarmStreamId) != 0)
        return;
    // Minimum and maximum both at PA_VOLUME_NORM (65536) prove that no channel differs: 65536 and
    // 40000 give a minimum of 40000, so full is false.
    reply->streams.push_back(AlarmStream{
        .index = info->index,
        .sink = info->sink,
        .corked = info->corked != 0,
        .muted = info->mute != 0,
        .full = pa_cvolume_min(&info->volume) == PA_VOLUME_NORM && pa_cvolume_max(&info->volume) == PA_VOLUME_NORM,
        .channels = info->volume.channels,
    });
}

void onSuccess(pa_context*, int success, void* userdata)
{
    auto* reply = static_cast<SuccessReply*>(userdata);
    reply->ok = success != 0;
    reply->done = true;
}

} // namespace

PulseVolumeBackend::PulseVolumeBackend(std::chrono::milliseconds timeout)
    : m_timeout(timeout)
{
}

PulseVolumeBackend::~PulseVolumeBackend()
{
    closeDevice();
}

// One turn of the loop. True means only that the turn went well, not that a reply came, so callers
// test their own condition and call again.
bool PulseVolumeBackend::iterate(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    if (left.count() <= 0)
        return false;
    // The poll takes an int of microseconds, about 35 minutes at most. A longer wait is merely
    // split over several turns, since the time left is worked out afresh on each.
    const auto usec = std::min<std::chrono::microseconds::rep>(left.count(), std::numeric_limits<int>::max());
    if (pa_mainloop_prepare(m_mainloop, static_cast<int>(usec)) < 0)
        return false;
    if (pa_mainloop_poll(m_mainloop) < 0)
        return false;
    return pa_mainloop_dispatch(m_mainloop) >= 0;
}

// The state is looked at before each turn, so a connection that became ready in the last turn
// counts even if the deadline has passed meanwhile.
bool PulseVolumeBackend::waitUntilReady(Clock::time_point deadline)
{
    for (;;) {
        switch (pa_context_get_state(m_context)) {
        case PA_CONTEXT_READY: return true;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED: return false;
        default: break;
        }
        if (!iterate(deadline))
            return false;
    }
}

// Takes over the operation's reference. done must refer to the reply's own flag, which the
// callback sets during iterate; a copy would never change. True means that the reply arrived, not
// that the server agreed, hence the callers' extra checks of found or ok. Each call gets the full
// m_timeout anew.
bool PulseVolumeBackend::waitFor(pa_operation* operation, const bool& done)
{
    if (!operation)
        return false;
    const auto deadline = Clock::now() + m_timeout;
    bool ok = true;
    while (!done) {
        if (pa_context_get_state(m_context) != PA_CONTEXT_READY || !iterate(deadline)) {
            ok = false;
            break;
        }
    }
    // A cancelled operation never calls back, so the caller's reply may go out of scope.
    if (!ok)
        pa_operation_cancel(operation);
    pa_operation_unref(operation);
    return ok;
}

bool PulseVolumeBackend::openDevice()
{
    closeDevice();
    m_mainloop = pa_mainloop_new();
    if (!m_mainloop)
        return false;
    m_context = pa_context_new(pa_mainloop_get_api(m_mainloop), "Korvalen");
    // Starting a sound server from inside an alarm tick is not ours to do.
    if (!m_context || pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0
        || !waitUntilReady(Clock::now() + m_timeout)) {
        // Either pointer may still be null here; closeDevice frees just what was made.
        closeDevice();
        return false;
    }
    return true;
}

bool PulseVolumeBackend::fetchDefaultSinkName()
{
    if (!m_context)
        return false;
    ServerInfoReply reply;
    if (!waitFor(pa_context_get_server_info(m_context, onServerInfo, &reply), reply.done))
        return false;
    m_defaultSink = reply.defaultSink;
    return true;
}

bool PulseVolumeBackend::queryCaps()
{
    return fetchDefaultSinkName();
}

// Null out pointers are skipped, and none is written on failure.
bool PulseVolumeBackend::sinkInfo(std::uint32_t index, std::uint8_t* channels, std::uint32_t* volume, bool* muted)
{
    if (!m_context)
        return false;
    SinkInfoReply reply;
    if (!waitFor(pa_context_get_sink_info_by_index(m_context, index, onSinkInfo, &reply), reply.done) || !reply.found)
        return false;
    if (channels)
        *channels = reply.channels;
    if (volume)
        *volume = reply.volume;
    if (muted)
        *muted = reply.muted;
    return true;
}

// A wanted sink is taken or the call fails, with no fallback. Otherwise the order is the sink of
// an uncorked alarm stream, that of the first corked one, then the default sink. The out
// parameters are written only on success.
bool PulseVolumeBackend::findVolumeControl(std::uint32_t wanted, std::uint32_t& controlId, std::uint32_t& minimum,
                                           std::uint32_t& maximum)
{
    if (!m_context)
        return false;
    std::uint32_t index = wanted;
    if (index == kAnyControl) {
        SinkInputsReply streams;
        if (!waitFor(pa_context_get_sink_input_info_list(m_context, onSinkInput, &streams), streams.done))
            return false;
        // A corked stream is silent, so one that plays decides: corked on sink 3 and uncorked on
        // sink 5 gives 5.
        const auto playing = std::find_if(streams.streams.begin(), streams.streams.end(),
                                          [](const AlarmStream& stream) { return !stream.corked; });
        if (playing != streams.streams.end())
            index = playing->sink;
        else if (!streams.streams.empty())
            index = streams.streams.front().sink;
    }
    std::uint8_t channels = 0;
    // Still unset: the server listed no alarm stream.
    if (index == kAnyControl) {
        // The server's answer to queryCaps may be missing when it did not answer then.
        if (m_defaultSink.empty() && !fetchDefaultSinkName())
            return false;
        if (m_defaultSink.empty())
            return false; // a server without any sink
        SinkInfoReply reply;
        if (!waitFor(pa_context_get_sink_info_by_name(m_context, m_defaultSink.c_str(), onSinkInfo, &reply), reply.done)
            || !reply.found)
            return false;
        index = reply.index;
        channels = reply.channels;
    } else if (!sinkInfo(index, &channels, nullptr, nullptr)) {
        return false;
    }
    if (channels == 0)
        return false;
    // setValue uses this count whatever id it is given, so it goes with the control found last.
    m_channels = channels;
    controlId = index;
    minimum = PA_VOLUME_MUTED;
    // The range is 0 to 65536, the sink's 100 %; amplification above that is left out of the
    // reported bounds, though setValue does not clamp to them.
    maximum = PA_VOLUME_NORM;
    return true;
}

bool PulseVolumeBackend::setValue(std::uint32_t controlId, std::uint32_t value)
{
    if (!m_context || m_channels == 0)
        return false;
    pa_cvolume volume;
    // All channels get the same value, which levels any left-right balance.
    pa_cvolume_set(&volume, m_channels, value);
    if (!pa_cvolume_valid(&volume))
        return false; // beyond what the server accepts
    SuccessReply reply;
    return waitFor(pa_context_set_sink_volume_by_index(m_context, controlId, &volume, onSuccess, &reply), reply.done)
        && reply.ok;
}

bool PulseVolumeBackend::getValue(std::uint32_t controlId, std::uint32_t& value)
{
    std::uint32_t volume = 0;
    if (!sinkInfo(controlId, nullptr, &volume, nullptr))
        return false;
    value = volume;
    return true;
}

bool PulseVolumeBackend::getMute(std::uint32_t controlId, bool& muted)
{
    bool current = false;
    if (!sinkInfo(controlId, nullptr, nullptr, &current))
        return false;
    muted = current;
    return true;
}

bool PulseVolumeBackend::setMute(std::uint32_t controlId, bool muted)
{
    if (!m_context)
        return false;
    SuccessReply reply;
    return waitFor(pa_context_set_sink_mute_by_index(m_context, controlId, muted ? 1 : 0, onSuccess, &reply),
                   reply.done)
        && reply.ok;
}

// `wait` bounds the polling only; each request may add up to m_timeout. False also when a stream
// was found but a change to it failed.
bool PulseVolumeBackend::claimAlarmStreams(std::chrono::milliseconds wait)
{
    if (!m_context)
        return false;
    // A client program's stream appears a few milliseconds after the program starts.
    constexpr auto kPoll = std::chrono::milliseconds(10);
    const auto deadline = Clock::now() + wait;
    SinkInputsReply streams;
    for (;;) {
        // A done left over from the previous round would end the next wait before its reply came.
        streams = {};
        if (!waitFor(pa_context_get_sink_input_info_list(m_context, onSinkInput, &streams), streams.done))
            return false;
        if (!streams.streams.empty())
            break;
        // Gives up once another pause would overrun: with a wait of 25 ms and instant replies it
        // looks at about 0, 10 and 20 ms. A wait of zero still looks once.
        if (Clock::now() + kPoll > deadline)
            return false;
        std::this_thread::sleep_for(kPoll);
    }
    bool ok = true;
    for (const AlarmStream& stream : streams.streams) {
        // Set only where needed: the server remembers what a client sets on a stream.
        if (stream.muted) {
            SuccessReply reply;
            // ok stands last so that the request goes out even after an earlier one failed.
            ok = waitFor(pa_context_set_sink_input_mute(m_context, stream.index, 0, onSuccess, &reply), reply.done)
                && reply.ok && ok;
        }
        if (!stream.full && stream.channels > 0) {
            pa_cvolume volume;
            pa_cvolume_set(&volume, stream.channels, PA_VOLUME_NORM);
            SuccessReply reply;
            ok = waitFor(pa_context_set_sink_input_volume(m_context, stream.index, &volume, onSuccess, &reply),
                         reply.done)
                && reply.ok && ok;
        }
    }
    return ok;
}

// The context goes before the loop whose API it uses. Nulling the pointers makes a repeated call
// harmless.
void PulseVolumeBackend::closeDevice()
{
    if (m_context) {
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    if (m_mainloop) {
        pa_mainloop_free(m_mainloop);
        m_mainloop = nullptr;
    }
    // After reopening, the default sink is asked for again and setValue refuses until a control
    // has been found.
    m_defaultSink.clear();
    m_channels = 0;
}
