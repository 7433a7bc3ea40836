#include "playback/BufferFeeder.h"

#include "playback/LiveBuffer.h"

#include <gst/app/gstappsrc.h>

#include <algorithm>
#include <vector>

namespace {
constexpr std::size_t kPieceBytes = 4096;
constexpr guint64 kSourceQueueBytes = 16384;
constexpr auto kWaitStep = std::chrono::milliseconds(100);
// How often a feeder that reached its read limit asks for it again.
constexpr auto kLimitPoll = std::chrono::milliseconds(10);
// A full buffer's percentage is told again this often, so that the pipeline, which arms its
// rebuffering only while playing, hears it once it plays.
constexpr auto kReportAgain = std::chrono::seconds(1);
constexpr int kMaxMetadataUnits = 255;
// The engine starts the sound above 75 %; the share shown stops there until the buffer holds
// 90 % of the network buffer, so that the sound has that much ahead of it (it keeps it: it plays
// as fast as the station sends), enough to bridge a 4 s outage and the new connection's start.
constexpr int kStartPercent = 75;
constexpr int kFullPercent = 90;
// Sound that ran dry goes on once this share is there again: a new connection brings that much
// at once (the server's burst), so an outage a little longer than the buffer is a short gap, not
// a wait for seconds of new audio.
constexpr int kRefillPercent = 25;
// What the pipeline holds after the source at most: its parser's and decoder's few frames and
// the output buffer.
constexpr auto kPipelineHolds = std::chrono::milliseconds(300);
// Stations put their metadata blocks at most this far apart.
constexpr std::uint64_t kFirstMetadataBytes = 65536;
// Where the listener stands is told this often.
constexpr auto kReportEvery = std::chrono::milliseconds(250);
}  // namespace

BufferFeeder::BufferFeeder(LiveBuffer& buffer, bool icy, std::uint64_t bytesPerSecond, int bufferMs,
                           ShiftReport report)
    : buffer_(buffer),
      icy_(icy),
      targetBytes_(std::max<std::uint64_t>(bytesPerSecond * std::uint64_t(bufferMs) / 1000, 1)),
      bytesPerSecond_(std::max<std::uint64_t>(bytesPerSecond, 1)),
      shift_(buffer, bytesPerSecond_),
      report_(std::move(report)) {
    offset_ = buffer_.oldest();
}

BufferFeeder::~BufferFeeder() {
    stop();
}

void BufferFeeder::attach(GstElement* appsrc) {
    if (thread_.joinable()) {
        return;
    }
    source_.reset(GST_ELEMENT(gst_object_ref(appsrc)));  // the pipeline may drop it first
    GstCaps* caps = icy_ ? gst_caps_new_simple("application/x-icy", "metadata-interval", G_TYPE_INT,
                                               kMetadataInterval, nullptr)
                         : nullptr;
    g_object_set(appsrc, "stream-type", GST_APP_STREAM_TYPE_STREAM, "format", GST_FORMAT_BYTES,
                 "max-bytes", kSourceQueueBytes, "caps", caps, nullptr);
    if (caps != nullptr) {
        gst_caps_unref(caps);
    }
    g_signal_connect(appsrc, "need-data", G_CALLBACK(&BufferFeeder::onNeedData), this);
    startOffset_ = offset_;
    framedFrom_ = offset_.load();
    segments_.push_back({0, offset_, 0});
    thread_ = std::thread([this] { run(); });
}

void BufferFeeder::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    room_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void BufferFeeder::jumpTo(std::uint64_t offset) {
    request(shift_.restartAt(offset));
}

void BufferFeeder::shiftBy(std::chrono::milliseconds by) {
    request(shift_.jumpBy(nextHandedOn(), by));
}

void BufferFeeder::shiftTo(std::chrono::milliseconds position) {
    request(shift_.jumpTo(nextHandedOn(), position));
}

void BufferFeeder::shiftToLive() {
    request(shift_.jumpToLive(nextHandedOn()));
}

// A jump asked for and not made yet goes on from its own byte.
std::uint64_t BufferFeeder::nextHandedOn() {
    std::lock_guard lock(jumpMutex_);
    return jump_ ? jump_->offset : offset_.load();
}

void BufferFeeder::request(TimeShift::Jump jump) {
    std::lock_guard lock(jumpMutex_);
    jump_ = jump;
}

// A jump, or the loss of the oldest part of the buffer (a pause longer than it), makes the
// next byte handed on another one than the byte after the last.
void BufferFeeder::applyJump() {
    std::optional<TimeShift::Jump> jump;
    {
        std::lock_guard lock(jumpMutex_);
        jump.swap(jump_);
    }
    std::uint64_t serial = segments_.back().serial;
    std::uint64_t next = offset_;
    if (jump) {
        serial = jump->serial;
        next = std::min(jump->offset, buffer_.end());
    }
    next = std::max(next, buffer_.oldest());
    if (next != offset_ || serial != segments_.back().serial) {
        offset_ = next;
        framedFrom_ = next + std::uint64_t(untilMetadata_);  // the demuxer counts on
        segments_.push_back({handed_, next, serial});
    }
}

// The byte heard is the one handed on before what the source and the pipeline still hold.
void BufferFeeder::followHeard() {
    const auto now = std::chrono::steady_clock::now();
    if (now - followedAt_ < kReportEvery) {
        return;
    }
    followedAt_ = now;
    const std::uint64_t held = gst_app_src_get_current_level_bytes(GST_APP_SRC(source_.get())) +
                               bytesPerSecond_ * kPipelineHolds.count() / 1000;
    const std::uint64_t heard = handed_ - std::min(handed_, held);
    while (segments_.size() > 1 && segments_[1].handed <= heard) {
        segments_.pop_front();
    }
    const Segment& at = segments_.front();
    shift_.follow(at.offset + (std::max(heard, at.handed) - at.handed), at.serial, playing_);
    if (report_) {
        report_(shift_.where());
    }
}

void BufferFeeder::run() {
    std::vector<char> piece(kPieceBytes);
    while (!stopping_) {
        applyJump();
        followHeard();
        if (!waitForRoom()) {
            reportBuffering(false);
            continue;
        }
        if (!buffer_.waitBeyond(offset_, kWaitStep)) {
            noteDry();
            continue;
        }
        dryAt_.reset();
        if (!metadataKnown()) {
            continue;
        }
        std::size_t want = readable();
        if (want == 0) {
            std::this_thread::sleep_for(kLimitPoll);
            continue;
        }
        const std::size_t got = buffer_.read(offset_, piece.data(), want);
        if (got == 0 || !pushBytes(piece.data(), got)) {
            continue;
        }
        offset_ += got;
        handed_ += got;
        untilMetadata_ -= int(got);
        if (icy_ && untilMetadata_ == 0) {
            pushMetadata();
        }
        reportBuffering(false);
    }
}

// How much the next piece may hold: up to the next metadata block and the read limit.
std::size_t BufferFeeder::readable() {
    std::size_t want = icy_ ? std::min<std::size_t>(kPieceBytes, untilMetadata_) : kPieceBytes;
    if (limit_) {
        const std::uint64_t limit = limit_();
        want = limit > offset_ ? std::size_t(std::min<std::uint64_t>(want, limit - offset_)) : 0;
    }
    return want;
}

std::uint64_t BufferFeeder::takenOffset() const {
    const std::uint64_t queued = gst_app_src_get_current_level_bytes(GST_APP_SRC(source_.get()));
    const std::uint64_t offset = offset_;
    return offset - std::min(offset, queued);
}

void BufferFeeder::setReadLimit(std::function<std::uint64_t()> limit) {
    limit_ = std::move(limit);
}

// A station's first metadata block comes some way into its stream; the sound waits for it (a
// little, within the network buffer's fill), so that the first title is right from the start.
bool BufferFeeder::metadataKnown() {
    if (!icy_ || metadataSeen_ || buffer_.hasMetadata() ||
        buffer_.end() - startOffset_ >= kFirstMetadataBytes) {
        metadataSeen_ = true;
        return true;
    }
    reportBuffering(false);
    buffer_.waitBeyond(buffer_.end(), kWaitStep);
    return false;
}

// The source is paused (or playing slower than the buffer fills): wait for room, and tell the
// buffering state meanwhile.
bool BufferFeeder::waitForRoom() {
    std::unique_lock lock(mutex_);
    room_.wait_for(lock, kWaitStep, [this] {
        return stopping_ ||
               gst_app_src_get_current_level_bytes(GST_APP_SRC(source_.get())) < kSourceQueueBytes;
    });
    return !stopping_ &&
           gst_app_src_get_current_level_bytes(GST_APP_SRC(source_.get())) < kSourceQueueBytes;
}

// Runs on the source's streaming thread, when it has taken most of its queue.
void BufferFeeder::onNeedData(GstElement*, guint, gpointer self) {
    auto* feeder = static_cast<BufferFeeder*>(self);
    { std::lock_guard lock(feeder->mutex_); }
    feeder->room_.notify_all();
}

// The source's queue ran empty: the pipeline plays what it holds, so the sound waits only once
// that has played too.
void BufferFeeder::noteDry() {
    const auto now = std::chrono::steady_clock::now();
    if (gst_app_src_get_current_level_bytes(GST_APP_SRC(source_.get())) > 0) {
        dryAt_.reset();
    } else if (!dryAt_) {
        dryAt_ = now;
    }
    reportBuffering(dryAt_ && now - *dryAt_ >= kPipelineHolds);
}

// False when the source did not take the bytes: it is flushing (stopped, or not started yet),
// and its ICY demuxer starts afresh with the next bytes.
bool BufferFeeder::pushBytes(const char* data, std::size_t size) {
    GstBuffer* buffer = gst_buffer_new_memdup(data, size);
    if (gst_app_src_push_buffer(GST_APP_SRC(source_.get()), buffer) == GST_FLOW_OK) {
        return true;
    }
    restartFraming();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return false;
}

void BufferFeeder::restartFraming() {
    untilMetadata_ = kMetadataInterval;
    framedFrom_ = offset_.load();
    sentMetadata_.clear();
}

// A block carries the metadata only when it changed since the last one sent.
void BufferFeeder::pushMetadata() {
    untilMetadata_ = kMetadataInterval;
    std::uint64_t nextChange = 0;
    QByteArray metadata = buffer_.metadataAt(offset_, &nextChange);
    if (metadata == sentMetadata_) {
        metadata.clear();
    }
    metadata.truncate(kMaxMetadataUnits * 16);
    const int units = int((metadata.size() + 15) / 16);
    QByteArray block(1, char(units));
    block.append(metadata);
    block.append(QByteArray(units * 16 - metadata.size(), '\0'));
    if (pushBytes(block.constData(), std::size_t(block.size())) && !metadata.isEmpty()) {
        sentMetadata_ = buffer_.metadataAt(offset_, &nextChange);
    }
}

void BufferFeeder::reportBuffering(bool starved) {
    // Until the buffer was full nothing played: all that came is ahead of the sound.
    const std::uint64_t from = filled_ ? offset_.load() : startOffset_;
    const std::uint64_t ahead = buffer_.end() - std::min(buffer_.end(), from);
    const int percent = int(std::min<std::uint64_t>(100, ahead * 100 / targetBytes_));
    if (filled_ && !waiting_ && starved) {
        waiting_ = true;
    }
    if (percent >= (waiting_ ? kRefillPercent : kFullPercent)) {
        filled_ = true;
        waiting_ = false;
    }
    const int shown = filled_ && !waiting_ ? 100 : std::min(percent, waiting_ ? 99 : kStartPercent);
    const auto now = std::chrono::steady_clock::now();
    if (shown == reported_ && (shown < 100 || now - reportedAt_ < kReportAgain)) {
        return;
    }
    reported_ = shown;
    reportedAt_ = now;
    gst_element_post_message(source_.get(),
                             gst_message_new_buffering(GST_OBJECT(source_.get()), shown));
}
