/*
 * Tracks the listener's place in a live buffer as byte offsets and turns requested jumps into the
 * offset to go on from. Feeder reports and jumps share the heard byte, the reserve and the live
 * flag under one mutex. Each jump raises the serial, so a report still carrying an older one is
 * dropped in follow(). where() converts the same state to milliseconds.
 */
#include "playback/TimeShift.h"

#include "playback/LiveBuffer.h"

#include <algorithm>

TimeShift::TimeShift(const LiveBuffer& buffer, std::uint64_t bytesPerSecond)
    : buffer_(buffer), bytesPerSecond_(std::max<std::uint64_t>(bytesPerSecond, 1)) {}

void TimeShift::follow(std::uint64_t heard, std::uint64_t serial, bool playing) {
    const std::uint64_t end = buffer_.end();
    std::lock_guard lock(mutex_);
    if (serial < serial_) {
        return;
    }
    // The heard byte may already have left the buffer; `end` was read earlier, so the min below
    // keeps the unsigned difference from wrapping.
    heard_ = std::max(heard, buffer_.oldest());
    const std::uint64_t ahead = end - std::min(end, heard_);
    if (playing) {
        played_ = true;
    } else if (played_) {
        live_ = false;  // paused: the station goes on without the sound
    }
    // Off live the reserve stays frozen, as the mark `ahead` must fall back to.
    if (live_) {
        reserve_ = ahead;
    } else if (playing && ahead <= reserve_) {
        live_ = true;  // caught up: a short pause was played out by an outage, for one
    }
}

TimeShift::Where TimeShift::where() const {
    const std::uint64_t oldest = buffer_.oldest();
    std::lock_guard lock(mutex_);
    // At 16000 bytes a second, with oldest 0, end 480000, reserve 80000 and heard 240000, live is
    // 400000 and the sound is 10000 ms behind.
    const std::uint64_t live = std::max(liveOffset(), oldest);
    const std::uint64_t heard = std::clamp(heard_, oldest, live);
    return {true, live_ ? 0 : msOf(live - heard), msOf(heard - oldest), msOf(live - oldest)};
}

TimeShift::Jump TimeShift::jumpBy(std::uint64_t from, std::chrono::milliseconds by) {
    std::lock_guard lock(mutex_);
    const std::uint64_t distance = bytesOf(by < by.zero() ? -by : by);
    // Stops at 0 instead of wrapping; landed() then raises it to the oldest byte.
    const std::uint64_t target = by < by.zero() ? from - std::min(from, distance) : from + distance;
    return landed(from, target);
}

TimeShift::Jump TimeShift::jumpTo(std::uint64_t from, std::chrono::milliseconds position) {
    const std::uint64_t oldest = buffer_.oldest();
    std::lock_guard lock(mutex_);
    return landed(from, oldest + bytesOf(std::max(position, position.zero())));
}

TimeShift::Jump TimeShift::jumpToLive(std::uint64_t from) {
    std::lock_guard lock(mutex_);
    return landed(from, buffer_.end());
}

TimeShift::Jump TimeShift::restartAt(std::uint64_t offset) {
    std::lock_guard lock(mutex_);
    live_ = true;
    played_ = false;
    heard_ = offset;
    reserve_ = 0;
    return {offset, ++serial_};
}

// A jump lands within what is kept; at or beyond live it is live again, where live will be once
// the bytes handed on before it have played. Going live while live changes nothing.
TimeShift::Jump TimeShift::landed(std::uint64_t from, std::uint64_t offset) {
    const std::uint64_t oldest = buffer_.oldest();
    // With live and heard at 400000 and `from` at 440000, live becomes 440000.
    const std::uint64_t live = std::max(liveOffset(), oldest) + (from - std::min(from, heard_));
    if (live_ && offset >= live) {
        return {from, ++serial_};
    }
    live_ = offset >= live;
    heard_ = std::clamp(offset, oldest, live);
    return {heard_, ++serial_};
}

std::uint64_t TimeShift::liveOffset() const {
    const std::uint64_t end = buffer_.end();
    return end - std::min(end, reserve_);
}

std::int64_t TimeShift::msOf(std::uint64_t bytes) const {
    return std::int64_t(bytes * 1000 / bytesPerSecond_);
}

std::uint64_t TimeShift::bytesOf(std::chrono::milliseconds span) const {
    return std::uint64_t(span.count()) * bytesPerSecond_ / 1000;
}
