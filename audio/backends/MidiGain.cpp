// SPDX-License-Identifier: MIT
// The MIDI synthesiser's gain raised so that a MIDI alarm is as loud as a song.
#include "audio/backends/MidiGain.h"

#include <gst/gst.h>

#include <cstring>

namespace {

// The synthesiser's own default is 0.2, about 20 dB below a typical song; 1.0 brings a
// General MIDI tune to a song's loudness without clipping ordinary arrangements.
constexpr double kMidiGain = 1.0;

// Called for every element added to any bin: the media framework builds its pipelines
// itself, so this is the one place where its MIDI decoder can be reached.
gboolean onElementAdded(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
    if (count < 2)
        return TRUE;
    auto* element = static_cast<GstElement*>(g_value_get_object(&values[1]));
    GstElementFactory* factory = element ? gst_element_get_factory(element) : nullptr;
    if (factory && std::strcmp(GST_OBJECT_NAME(factory), "fluiddec") == 0)
        g_object_set(element, "synth-gain", kMidiGain, nullptr);
    return TRUE; // stay installed
}

} // namespace

void RaiseMidiGain()
{
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return;
    const guint signal = g_signal_lookup("element-added", GST_TYPE_BIN);
    if (signal != 0)
        g_signal_add_emission_hook(signal, 0, onElementAdded, nullptr, nullptr);
}
