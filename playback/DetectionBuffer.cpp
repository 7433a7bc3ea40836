#include "playback/DetectionBuffer.h"

void DetectionBuffer::attach(GstPad* pad, gsize bytes) {
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &DetectionBuffer::onBuffer,
                      new DetectionBuffer(bytes), &DetectionBuffer::destroy);
}

DetectionBuffer::~DetectionBuffer() {
    if (gathered_ != nullptr) {
        gst_buffer_unref(gathered_);
    }
}

GstPadProbeReturn DetectionBuffer::onBuffer(GstPad*, GstPadProbeInfo* info, gpointer self) {
    return static_cast<DetectionBuffer*>(self)->gather(info);
}

void DetectionBuffer::destroy(gpointer self) {
    delete static_cast<DetectionBuffer*>(self);
}

// Runs on the streaming thread. A dropped buffer is released by the pad, so the gathered copy
// keeps a reference of its own; the last buffer is replaced by everything gathered.
GstPadProbeReturn DetectionBuffer::gather(GstPadProbeInfo* info) {
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    gathered_ = gathered_ == nullptr ? gst_buffer_ref(buffer)
                                     : gst_buffer_append(gathered_, gst_buffer_ref(buffer));
    if (gst_buffer_get_size(gathered_) < wanted_) {
        return GST_PAD_PROBE_DROP;
    }
    gst_buffer_unref(buffer);
    GST_PAD_PROBE_INFO_DATA(info) = gathered_;
    gathered_ = nullptr;
    return GST_PAD_PROBE_REMOVE;
}
