#pragma once

#include <gst/gst.h>

// Holds back the first bytes that reach a pad and hands them on as one buffer.
//
// The ICY demuxer finds the stream's format from the first chunk it gets and takes the first
// answer however weak. A chunk of one or two MP3 frames is a weak answer that an AAC or video
// detector can outbid (the opening then fails with a format error); with several kilobytes the
// MP3 frames are found with certainty. The probe goes away once it has handed the bytes on.
class DetectionBuffer {
public:
    // What the ICY demuxer gets first: enough for several frames of any bit rate, so MP3 and AAC
    // are found with certainty.
    static constexpr gsize icyDemuxerBytes = 16 * 1024;

    static void attach(GstPad* pad, gsize bytes);

private:
    explicit DetectionBuffer(gsize bytes) : wanted_(bytes) {}
    ~DetectionBuffer();

    static GstPadProbeReturn onBuffer(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    static void destroy(gpointer self);
    GstPadProbeReturn gather(GstPadProbeInfo* info);

    gsize wanted_;
    GstBuffer* gathered_ = nullptr;
};
