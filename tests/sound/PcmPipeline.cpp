/*
 * Builds a GStreamer pipeline from its text description, runs it to the end and collects the
 * decoded sound in a PcmCapture. Samples are pulled from the appsink on the calling thread and
 * appended one after another; the bus is read once after that, for errors and title tags. Failures
 * are reported to the running GoogleTest test, and the caller still gets what was captured so far.
 */
#include "PcmPipeline.h"

#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Gives back the one reference that the pipeline, the looked-up sink and the bus are each held by.
struct Unref {
    void operator()(gpointer object) const { gst_object_unref(object); }
};
using ElementPtr = std::unique_ptr<GstElement, Unref>;

// The format is read again from each sample, so the last one decides. The bytes are taken as
// floats without a check, which relies on the description asking for F32LE: 4096 bytes become 1024
// floats, or 512 stereo frames.
void appendSample(GstSample* sample, PcmCapture& capture) {
    GstAudioInfo info;
    if (gst_audio_info_from_caps(&info, gst_sample_get_caps(sample))) {
        capture.channels = GST_AUDIO_INFO_CHANNELS(&info);
        capture.rate = GST_AUDIO_INFO_RATE(&info);
    }
    GstMapInfo map;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        const auto* data = reinterpret_cast<const float*>(map.data);
        capture.samples.insert(capture.samples.end(), data, data + map.size / sizeof(float));
        gst_buffer_unmap(buffer, &map);
    }
}

void readBus(GstElement* pipeline, PcmCapture& capture) {
    std::unique_ptr<GstBus, Unref> bus(gst_element_get_bus(pipeline));
    // gst_bus_pop() does not wait: it returns null once the queue is empty, which ends the loop.
    while (GstMessage* message = gst_bus_pop(bus.get())) {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            ADD_FAILURE() << "pipeline error: " << error->message;
            g_error_free(error);
        } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_TAG) {
            GstTagList* tags = nullptr;
            gst_message_parse_tag(message, &tags);
            gchar* title = nullptr;
            if (gst_tag_list_get_string(tags, GST_TAG_TITLE, &title)) {
                // The string from the tag list is a copy that must be freed; a later title
                // replaces an earlier one.
                capture.title = QString::fromUtf8(title);
                g_free(title);
            }
            gst_tag_list_unref(tags);
        }
        gst_message_unref(message);
    }
}

}  // namespace

PcmCapture runPcmPipeline(const std::string& description,
                          const std::function<void(GstElement* pipeline)>& prepare) {
    if (!gst_is_initialized()) {
        gst_init(nullptr, nullptr);
    }
    PcmCapture capture;
    GError* error = nullptr;
    ElementPtr pipeline(gst_parse_launch(description.c_str(), &error));
    // GStreamer may set an error and still return a pipeline, so the error is tested, not the
    // pointer.
    if (error != nullptr) {
        ADD_FAILURE() << "cannot build '" << description << "': " << error->message;
        g_error_free(error);
        return capture;
    }
    ElementPtr sink(gst_bin_get_by_name(GST_BIN(pipeline.get()), "sink"));
    if (!sink) {
        ADD_FAILURE() << "no appsink named sink in '" << description << "'";
        return capture;
    }
    // Without clock sync the sink hands over sound as fast as it is decoded, not in real time.
    g_object_set(sink.get(), "sync", FALSE, nullptr);
    if (prepare) {
        prepare(pipeline.get());
    }
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    // A pipeline error stops the flow without an end of stream: the time-out ends the wait.
    constexpr GstClockTime kStallTimeout = 10 * GST_SECOND;
    while (GstSample* sample =
               gst_app_sink_try_pull_sample(GST_APP_SINK(sink.get()), kStallTimeout)) {
        appendSample(sample, capture);
        gst_sample_unref(sample);
    }
    // A null sample means either end of stream or time-out; this tells the two apart.
    EXPECT_TRUE(gst_app_sink_is_eos(GST_APP_SINK(sink.get())))
        << "no end of stream: " << description;
    readBus(pipeline.get(), capture);  // before NULL, which flushes the bus
    // GStreamer wants elements in the NULL state before their last reference goes.
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    return capture;
}
