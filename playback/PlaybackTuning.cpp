#include "playback/PlaybackTuning.h"

#include "playback/GstHandles.h"

#include <gst/audio/gstaudiobasesink.h>

namespace {

void onElementAdded(GstBin*, GstBin*, GstElement* element, gpointer) {
    if (GST_IS_AUDIO_BASE_SINK(element)) {
        g_object_set(element, "buffer-time", PlaybackTuning::kSinkBufferUs, nullptr);
    }
}

}  // namespace

void PlaybackTuning::preferMpg123() {
    gsthandles::GstPtr<GstPluginFeature> decoder(
        gst_registry_lookup_feature(gst_registry_get(), "mpg123audiodec"));
    if (decoder) {
        gst_plugin_feature_set_rank(decoder.get(), GST_RANK_PRIMARY + 1);
    }
}

// Outputs are added to the pipeline when it starts (an automatic output picks its real sink
// then), always before they open the sound server, where the buffer size is used.
void PlaybackTuning::tuneOutputs(GstElement* pipeline) {
    g_signal_connect(pipeline, "deep-element-added", G_CALLBACK(&onElementAdded), nullptr);
}
