#pragma once

// Internal to playback/ (included by .cpp files only).

#include <gst/gst.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

// Lets a playing stream's network source read in a few large pieces a second instead of one
// small piece for every network packet: each read costs the source and its HTTP thread several
// wake-ups, and a radio station sends a packet every few tens of milliseconds.
//
// Once a read returned less than the source asked for (it has caught up with the station), the
// source's thread waits kPause before the next read, while the packets gather in the socket;
// a read that filled its block reads on at once, so the pace never holds back a stream that
// delivers more than kBlockBytes per pause. Seconds of sound lie buffered behind the source, so
// the pause is never heard. Pacing applies only while the engine plays; switching it off wakes a
// waiting source at once, so Pause, Stop and a new station never wait for it.
class ReadPacer {
public:
    static constexpr auto kPause = std::chrono::milliseconds(250);
    static constexpr guint kBlockBytes = 16384;

    // Paces `source` (a GstBaseSrc) from now on; this object must outlive it.
    void attach(GstElement* source);
    // Any thread.
    void setActive(bool active);

private:
    static GstPadProbeReturn onBuffer(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    void pauseAfter(GstBuffer* buffer, GstElement* source);

    std::mutex mutex_;
    std::condition_variable changed_;
    bool active_ = false;
};
