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
// The source's thread pauses for kPause only once it has caught up with the station: after a
// read that had to wait for the network (it took kCaughtUp or more). A read that came back at
// once found data waiting, and more may wait behind it: over TLS a read returns one record, in
// chunked transfer one chunk, however much has arrived, so pausing after every short read would
// cap the stream at a record or chunk per pause (4 KB records allow 16 KB/s, less than a
// 128 kbps station with its metadata, which then starves after its buffer). Reads go on until
// the socket is drained, so the pace never holds back a stream, whatever its piece size. Seconds
// of sound lie buffered behind the source, so the pause is never heard. Pacing applies only while
// the engine plays; switching it off wakes a waiting source at once, so Pause, Stop and a new
// station never wait for it. A source's first piece is never held: it ends the wait for a new
// connection, and the live buffer's reconnection needs the server's burst at once (the sound may
// be running on its last seconds).
class ReadPacer {
public:
    static constexpr auto kPause = std::chrono::milliseconds(250);
    static constexpr auto kCaughtUp = std::chrono::milliseconds(10);
    static constexpr guint kBlockBytes = 16384;

    // Paces `source` (a GstBaseSrc) from now on; this object must outlive it.
    void attach(GstElement* source);
    // Any thread.
    void setActive(bool active);

private:
    // One per paced source: when its thread last came back from the pacer to read.
    struct SourceClock {
        ReadPacer* pacer;
        std::chrono::steady_clock::time_point readStarted;
        bool firstPiece = true;
    };

    static GstPadProbeReturn onBuffer(GstPad* pad, GstPadProbeInfo* info, gpointer clock);
    void pauseAfter(GstBuffer* buffer, GstElement* source, SourceClock& clock);

    std::mutex mutex_;
    std::condition_variable changed_;
    bool active_ = false;
};
