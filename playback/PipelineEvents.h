#pragma once

// Internal to playback/ (included by .cpp files only).

#include "playback/CurrentStream.h"

#include <gst/gst.h>

// Takes what a stream's pipeline reports into the state of the current stream and wakes those who
// wait for it: the bus messages (errors, end, buffering, the first sound, the titles the sink
// plays), the elements the pipeline sets up (an Ogg demuxer that playbin3 cannot follow, a type
// finder that meets no sound, the ICY demuxer) and the ICY demuxer's first title and bytes. A
// message of a stream that is no longer current is ignored.
class PipelineEvents {
public:
    explicit PipelineEvents(CurrentStream& current);
    PipelineEvents(const PipelineEvents&) = delete;
    PipelineEvents& operator=(const PipelineEvents&) = delete;

    // Listens to `pipeline` of the stream `s`; its bus messages are handled on `context`.
    void attach(GstElement* pipeline, StreamState& s, GMainContext* context);

private:
    using StreamHandle = AudioLibrary::StreamHandle;
    // Names one stream for the C callbacks; each callback owns its copy (freed by GLib or
    // GStreamer when the callback goes), so a late message of a freed stream still finds valid
    // data to ignore.
    struct StreamTag {
        PipelineEvents* events;
        StreamHandle handle;
        static void destroy(gpointer tag) { delete static_cast<StreamTag*>(tag); }
        static void closureDestroy(gpointer tag, GClosure*) { destroy(tag); }
    };

    static gboolean onBusMessage(GstBus*, GstMessage* message, gpointer tag);
    static void onElementSetup(GstElement*, GstElement* element, gpointer tag);
    static void onDemuxPadAdded(GstElement* demux, GstPad* pad, gpointer tag);
    static void onTypeFound(GstElement*, guint, GstCaps* caps, gpointer tag);
    static GstPadProbeReturn onDemuxEvent(GstPad*, GstPadProbeInfo* info, gpointer tag);
    static GstPadProbeReturn onDemuxBuffer(GstPad*, GstPadProbeInfo* info, gpointer tag);

    void handleBusMessage(StreamHandle h, GstMessage* message);
    void handleError(StreamHandle h, GstMessage* message);
    void handleEnd(StreamHandle h);
    void handleBuffering(StreamHandle h, int percent);
    void handleCreated(StreamHandle h);
    void handleSinkTitle(StreamHandle h, GstMessage* message);
    void handleEarlyTitle(StreamHandle h, GstEvent* event);
    void handleIcyDemux(StreamHandle h, gint64 metadataInterval);
    void handleNeedsPlaybin(StreamHandle h);
    void handleNotSound(StreamHandle h, const GstCaps* caps);
    bool handleDemuxedBytes(StreamHandle h, gsize bytes);

    CurrentStream& current_;
};
