#pragma once

// Internal to playback/ (included by .cpp files only).

#include "playback/GstHandles.h"
#include "playback/TimeShift.h"

#include <QByteArray>

#include <gst/gst.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class LiveBuffer;

// The playing side of the live buffer: feeds a pipeline's app source from a LiveBuffer, on a
// thread of its own, from the buffer's oldest byte on. A station's titles go back into the stream
// as ICY metadata every kMetadataInterval bytes, so the pipeline's ICY demuxer puts them in step
// with the audio as it does for a network stream; the interval is short (64 ms at 128 kbps), so a
// title tag lands within a frame or two of the station's own change.
//
// The source takes a few kilobytes at most: while the pipeline is paused the feeder waits, and
// Play goes on from the byte where it stopped. It reports how much of the network buffer lies
// ahead as the pipeline's buffering percentage: rising while it fills at the start, then 100, and
// below 100 again only when the sound has run dry and really waits for data.
//
// It also knows which byte is being heard (what it handed on, less what the source and the
// pipeline still hold) and moves within the buffer (TimeShift): a jump goes on from the next byte
// it hands on, so what the source holds already still plays first (about a second).
class BufferFeeder {
public:
    static constexpr int kMetadataInterval = 4096;
    // Told on the feeder's thread whenever it has looked again (a few times a second).
    using ShiftReport = std::function<void(const TimeShift::Where&)>;

    // `bytesPerSecond` and `bufferMs` size the network buffer the percentage is a share of.
    BufferFeeder(LiveBuffer& buffer, bool icy, std::uint64_t bytesPerSecond, int bufferMs,
                 ShiftReport report = {});
    ~BufferFeeder();
    BufferFeeder(const BufferFeeder&) = delete;
    BufferFeeder& operator=(const BufferFeeder&) = delete;

    // Starts feeding `appsrc` (held until this object goes).
    void attach(GstElement* appsrc);
    void stop();
    // The next byte is `offset` (the newest one after a Stop).
    void jumpTo(std::uint64_t offset);
    // The buffer offset of the next byte the source gets.
    std::uint64_t nextOffset() const { return offset_; }
    // The buffer offset of the next byte the pipeline takes from its source (what still waits in
    // the source's queue is not taken). Any thread, while attached.
    std::uint64_t takenOffset() const;
    // Where the metadata blocks fall: every kMetadataInterval bytes from this buffer offset on
    // (any thread; it moves when the feeder jumps or its source flushed).
    std::uint64_t framedFrom() const { return framedFrom_; }
    // Reads no byte at or beyond `limit()` (asked every few milliseconds); set before attach().
    void setReadLimit(std::function<std::uint64_t()> limit);

    // Whether the engine wants the sound playing (false while paused or stopped).
    void setPlaying(bool playing) { playing_ = playing; }
    TimeShift::Where where() const { return shift_.where(); }
    void shiftBy(std::chrono::milliseconds by);
    void shiftTo(std::chrono::milliseconds position);
    void shiftToLive();

private:
    void run();
    bool waitForRoom();
    std::size_t readable();
    bool metadataKnown();
    void noteDry();
    static void onNeedData(GstElement*, guint, gpointer self);
    bool pushBytes(const char* data, std::size_t size);
    void pushMetadata();
    void restartFraming();
    void reportBuffering(bool starved);
    std::uint64_t nextHandedOn();
    void request(TimeShift::Jump jump);
    void applyJump();
    void followHeard();

    LiveBuffer& buffer_;
    bool icy_;
    std::uint64_t targetBytes_;
    gsthandles::GstPtr<GstElement> source_;
    std::thread thread_;
    std::mutex mutex_;  // with room_: the source's queue has room again, or stop()
    std::condition_variable room_;
    std::atomic<bool> stopping_{false};
    std::uint64_t startOffset_ = 0;
    std::atomic<std::uint64_t> offset_{0};
    std::function<std::uint64_t()> limit_;
    std::atomic<std::uint64_t> framedFrom_{0};
    // A segment of what was handed on: from `handed` bytes of audio on, the buffer's bytes from
    // `offset`, after the jump `serial`. Feeder's thread only.
    struct Segment {
        std::uint64_t handed, offset, serial;
    };
    std::uint64_t bytesPerSecond_;
    TimeShift shift_;
    ShiftReport report_;
    std::atomic<bool> playing_{false};
    std::mutex jumpMutex_;  // guards jump_
    std::optional<TimeShift::Jump> jump_;
    std::uint64_t handed_ = 0;  // audio bytes handed on
    std::deque<Segment> segments_;
    std::chrono::steady_clock::time_point followedAt_;
    int untilMetadata_ = kMetadataInterval;
    QByteArray sentMetadata_;
    bool filled_ = false, waiting_ = false, metadataSeen_ = false;
    int reported_ = -1;
    std::chrono::steady_clock::time_point reportedAt_;
    std::optional<std::chrono::steady_clock::time_point> dryAt_;  // the source's queue emptied
};
