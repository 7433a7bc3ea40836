#pragma once

// Internal to playback/ (included by .cpp files only).

#include "playback/BufferFeeder.h"
#include "playback/GstHandles.h"
#include "playback/StreamTap.h"

#include <QString>

#include <gst/gst.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class LiveBuffer;
class PcmListener;

// A recording read from the live buffer itself: a pipeline of its own decodes the buffer from a
// chosen byte on ("appsrc ! decodebin ! <tap filter> ! fakesink", fed by a BufferFeeder, which
// puts the station's titles back as ICY metadata) and hands the sound and its title tags, in
// order, to a PcmListener, as the player's tap does. It runs faster than real time up to the
// read limit (the byte the playing pipeline has taken), then follows it, so it records what the
// listener hears, but from wherever it started, and a pause or a jump of the player only holds
// it up or lets it catch up: nothing is left out or written twice.
//
// Its end writes everything up to the limit of that moment (the source's end of stream drains the
// decoder), then tells the listener that the stream ended; a pipeline error is reported through
// `failed` (on a thread of its own) and ends the sound it delivers.
class BufferRecording {
public:
    using Failed = std::function<void(const QString& message)>;

    BufferRecording(LiveBuffer& buffer, bool icy, std::uint64_t bytesPerSecond, std::uint64_t from,
                    std::function<std::uint64_t()> limit, PcmListener& listener, Failed failed);
    ~BufferRecording();
    BufferRecording(const BufferRecording&) = delete;
    BufferRecording& operator=(const BufferRecording&) = delete;

    // Builds and starts the pipeline; false when an element is missing or it does not start.
    bool start();

private:
    static void onPadAdded(GstElement*, GstPad* pad, gpointer self);
    void watchBus();
    void finish();
    bool failedAlready();
    std::uint64_t readLimit() const;

    LiveBuffer& buffer_;
    PcmListener& listener_;
    Failed failed_;
    std::function<std::uint64_t()> limit_;
    // The limit of the moment the recording ended; -1 while it follows the live limit.
    std::atomic<std::int64_t> frozenLimit_{-1};
    BufferFeeder feeder_;
    StreamTap tap_;
    gsthandles::GstPtr<GstElement> pipeline_;
    GstElement* filter_ = nullptr;  // owned by the pipeline
    GstElement* source_ = nullptr;  // owned by the pipeline, set once it feeds
    std::thread busThread_;
    std::mutex mutex_;  // with ended_: the end of stream or an error arrived
    std::condition_variable ended_;
    bool eos_ = false, errored_ = false;
    std::atomic<bool> stopping_{false};
};
