// SPDX-License-Identifier: MIT
// The real alarm sound over GStreamer's playbin, pre-rolled when opened.
#include "audio/backends/MediaSoundPlayer.h"

#include "audio/backends/MidiGain.h"

#include <QFile>
#include <QTimer>

#include <gst/gst.h>

#include <atomic>
#include <mutex>

// Why GStreamer directly: a playbin that sits pre-rolled (paused, its first buffers
// decoded, its sound-server stream made and corked) with an unsynchronised sink starts
// its sound within a few milliseconds of going to PLAYING, so opening a few seconds ahead
// leaves the alarm's second only the start. QtMultimedia's player, opened ahead the same
// way, started its sound later than one opened right before play(), and it gives no say
// over its sink.

// What a pipeline's threads hand to the player's thread. Shared with the bus's sync
// handler, which may still run for a moment after the player has gone.
struct BusRelay {
    std::mutex mutex;
    QObject* receiver = nullptr; // guarded by mutex; null once the player goes
    MediaSoundPlayer* player = nullptr;
    GstElement* pipeline = nullptr;
    // Which run of the pipeline messages belong to; a new open() or a restart begins a new one.
    std::atomic<int> run{0};
};

struct MediaSoundPlayer::BusEvent {
    enum Kind { Playing, Ended, Error } kind;
    int run;
};

namespace {

// playbin's flags: audio only, with its own volume element (left at full scale) so that
// the sound server's stream volume is never touched.
constexpr guint kPlayFlagAudio = 1u << 1;
constexpr guint kPlayFlagSoftVolume = 1u << 4;

void initGStreamerOnce()
{
    static const bool ready = [] {
        if (!gst_init_check(nullptr, nullptr, nullptr))
            return false;
        RaiseMidiGain();
        return true;
    }();
    Q_UNUSED(ready);
}

void deleteRelayRef(gpointer data)
{
    delete static_cast<std::shared_ptr<BusRelay>*>(data);
}

} // namespace

MediaSoundPlayer::MediaSoundPlayer()
    : m_relay(std::make_shared<BusRelay>())
{
    initGStreamerOnce();
    m_pipeline = gst_element_factory_make("playbin", nullptr);
    if (!m_pipeline)
        return; // every open() fails, and play() reports it as an ended sound
    gst_object_ref_sink(m_pipeline);
    g_object_set(m_pipeline, "flags", kPlayFlagAudio | kPlayFlagSoftVolume, "volume", 1.0, nullptr);
    // The PulseAudio sink (which PipeWire's PulseAudio server serves too); without it,
    // playbin picks whatever sink the system has.
    if (GstElement* sink = gst_element_factory_make("pulsesink", nullptr)) {
        // Unsynchronised: the sink writes the sound out as soon as it may, paced by the
        // sound server alone. Synchronised to the clock, a pipeline that had sat
        // pre-rolled started its sound as much later as it had sat paused.
        g_object_set(sink, "sync", FALSE, nullptr);
        gint64 bufferUs = 0;
        g_object_get(sink, "buffer-time", &bufferUs, nullptr);
        m_drainMs = static_cast<int>(bufferUs / 1000);
        g_object_set(m_pipeline, "audio-sink", sink, nullptr);
        m_sink = sink;
    }
    g_signal_connect(m_pipeline, "source-setup", G_CALLBACK(&MediaSoundPlayer::onSourceSetup), this);

    m_relay->receiver = &m_receiver;
    m_relay->player = this;
    m_relay->pipeline = m_pipeline;
    GstBus* bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(
        bus,
        [](GstBus*, GstMessage* message, gpointer data) -> GstBusSyncReply {
            relayMessage(**static_cast<std::shared_ptr<BusRelay>*>(data), message);
            // A handler that drops a message owns it.
            gst_message_unref(message);
            return GST_BUS_DROP;
        },
        new std::shared_ptr<BusRelay>(m_relay), &deleteRelayRef);
    gst_object_unref(bus);
}

MediaSoundPlayer::~MediaSoundPlayer()
{
    {
        // Nothing may be reported from a player that is going away.
        const std::lock_guard lock(m_relay->mutex);
        m_relay->receiver = nullptr;
    }
    if (!m_pipeline)
        return;
    g_signal_handlers_disconnect_by_data(m_pipeline, this);
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(m_pipeline);
}

void MediaSoundPlayer::open(const QString& path)
{
    m_failed = false;
    m_playRequested = false;
    m_atStart = false;
    m_opened = false;
    m_resource.clear();
    if (!m_pipeline) {
        fail();
        return;
    }
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    ++m_relay->run;
    QByteArray uri;
    if (path.startsWith(QLatin1String(":/"))) {
        // A compiled-in sound is fed from memory (see onSourceSetup).
        QFile resource(path);
        if (!resource.open(QIODevice::ReadOnly)) {
            fail();
            return;
        }
        m_resource = resource.readAll();
        uri = "appsrc://";
    } else {
        // Made absolute against the working directory, as the path is meant.
        gchar* fileUri = path.isEmpty() ? nullptr : gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
        if (!fileUri) {
            fail();
            return;
        }
        uri = fileUri;
        g_free(fileUri);
    }
    g_object_set(m_pipeline, "uri", uri.constData(), nullptr);
    if (alarmStream())
        markAlarmStream();
    m_opened = true;
    // Pre-rolled: the file opened, its type found, the first sound decoded and waiting in
    // the sink, whose stream stays corked (silent) until PLAYING.
    if (gst_element_set_state(m_pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        fail();
        return;
    }
    m_atStart = true;
}

void MediaSoundPlayer::markAlarmStream()
{
    if (!m_sink)
        return;
    // Given when the stream connects (pre-rolling, below), the volume and the mute are the
    // stream's own, and the sound server's memory of this program's streams (a mute or a low
    // volume set in a mixer during a test playback) does not replace them. A volume of 1.0 is
    // the server's full stream volume, which leaves the output's own volume in charge.
    GstStructure* properties =
        gst_structure_new("properties", kAlarmStreamProperty, G_TYPE_STRING, kAlarmStreamId, nullptr);
    g_object_set(m_sink, "volume", 1.0, "mute", FALSE, "stream-properties", properties, nullptr);
    gst_structure_free(properties);
}

void MediaSoundPlayer::play()
{
    m_playRequested = true;
    m_reportedPlaying = false;
    if (!m_opened || m_failed) {
        // The failure happened before anyone listened: report it now, as an ended sound.
        m_failed = true;
        reportStopped();
        return;
    }
    if (!m_atStart) {
        // Played or stopped before: from the beginning again, as a new run.
        gst_element_set_state(m_pipeline, GST_STATE_READY);
        ++m_relay->run;
    }
    m_atStart = false;
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        fail();
}

void MediaSoundPlayer::stop()
{
    m_playRequested = false;
    if (!m_opened || !m_pipeline)
        return;
    // Leaving PLAYING corks the stream at once, which silences it; READY then lets the
    // sound server's stream and the file go.
    gst_element_set_state(m_pipeline, GST_STATE_READY);
    ++m_relay->run;
    m_atStart = false;
}

void MediaSoundPlayer::close()
{
    m_playRequested = false;
    m_atStart = false;
    m_opened = false;
    m_resource.clear();
    if (!m_pipeline)
        return;
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    ++m_relay->run;
}

void MediaSoundPlayer::relayMessage(BusRelay& relay, GstMessage* message)
{
    BusEvent event{BusEvent::Error, relay.run.load()};
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS: event.kind = BusEvent::Ended; break;
    case GST_MESSAGE_ERROR: event.kind = BusEvent::Error; break;
    case GST_MESSAGE_STATE_CHANGED: {
        GstState state = GST_STATE_NULL;
        gst_message_parse_state_changed(message, nullptr, &state, nullptr);
        if (GST_MESSAGE_SRC(message) != GST_OBJECT(relay.pipeline) || state != GST_STATE_PLAYING)
            return;
        event.kind = BusEvent::Playing;
        break;
    }
    default: return;
    }
    const std::lock_guard lock(relay.mutex);
    if (!relay.receiver)
        return;
    MediaSoundPlayer* player = relay.player;
    QMetaObject::invokeMethod(
        relay.receiver, [player, event] { player->onBusEvent(event); }, Qt::QueuedConnection);
}

void MediaSoundPlayer::onBusEvent(const BusEvent& event)
{
    if (event.run != m_relay->run.load())
        return; // from a run that has since been stopped or replaced
    switch (event.kind) {
    case BusEvent::Playing:
        if (m_playRequested && !m_failed && !m_reportedPlaying) {
            m_reportedPlaying = true;
            reportMode(PlayerMode::Playing);
        }
        return;
    case BusEvent::Ended:
        // The sink, not waiting for the clock, has the end of the stream while its last
        // buffer's worth is still to be heard: the sound ends when that has played.
        QTimer::singleShot(m_drainMs, &m_receiver, [this, run = event.run] {
            if (run == m_relay->run.load())
                reportStopped();
        });
        return;
    case BusEvent::Error:
        // A pipeline that failed holds nothing worth keeping; a later play() reports the failure.
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        ++m_relay->run;
        fail();
        return;
    }
}

void MediaSoundPlayer::fail()
{
    m_failed = true;
    reportStopped();
}

void MediaSoundPlayer::reportStopped()
{
    // One report per play(): the end and a late error of the same run count once.
    if (!m_playRequested)
        return;
    m_playRequested = false;
    reportMode(PlayerMode::Stopped);
}

void MediaSoundPlayer::onSourceSetup(GstElement*, GstElement* source, MediaSoundPlayer* self)
{
    // Called on the thread that changes the pipeline's state, that is this player's.
    if (self->m_resource.isEmpty() || g_strcmp0(G_OBJECT_TYPE_NAME(source), "GstAppSrc") != 0)
        return;
    const auto size = static_cast<gint64>(self->m_resource.size());
    g_object_set(source, "format", GST_FORMAT_BYTES, "size", size, nullptr);
    GstBuffer* buffer = gst_buffer_new_memdup(self->m_resource.constData(), static_cast<gsize>(size));
    GstFlowReturn result = GST_FLOW_OK;
    g_signal_emit_by_name(source, "push-buffer", buffer, &result);
    gst_buffer_unref(buffer);
    g_signal_emit_by_name(source, "end-of-stream", &result);
}

std::unique_ptr<SoundPlayer> MediaSoundPlayerFactory::createPlayer()
{
    return std::make_unique<MediaSoundPlayer>();
}
