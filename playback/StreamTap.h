#pragma once

// Internal to playback/ (included by .cpp files only).

#include <gst/gst.h>

#include <mutex>

class PcmListener;

// The permanent tap after the equalizer: builds the audio filter of a stream
// ("audioconvert ! F32LE interleaved ! <equalizer> ! identity ! 100 ms pieces") and watches the
// identity's source pad, handing every PCM buffer and, in order with it, every format change and
// title tag to the current PcmListener.
class StreamTap {
public:
    struct Filter {
        GstElement* bin = nullptr;        // floating, for playbin3's "audio-filter"
        GstElement* equalizer = nullptr;  // owned by the bin; "tvxequalizer" or identity
        bool hasEqualizer = false;
    };

    // Builds one stream's filter; nullptr bin when an element is missing.
    Filter buildFilter();

    void setListener(PcmListener* listener);
    // The stream was freed: tells the listener that no more buffers come.
    void streamFreed();

private:
    static GstPadProbeReturn onProbe(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    void handleProbe(GstPadProbeInfo* info);
    void handleEvent(GstEvent* event);
    void handleBuffer(GstBuffer* buffer);

    std::mutex mutex_;  // guards the listener against being swapped while it is called
    PcmListener* listener_ = nullptr;
    GstSegment segment_{};
    int channels_ = 0;
};
