#pragma once

// Internal to playback/ (included by .cpp files only).

#include "playback/ShiftPosition.h"

#include <chrono>
#include <cstdint>
#include <mutex>

class LiveBuffer;

// Where the listener stands in a live station's buffer, and where a jump takes them. "Live" is
// where the sound plays when nothing was paused or moved: the newest byte less the reserve the
// sound keeps ahead of itself (the network buffer it filled before it started). While the sound
// is live that reserve follows what is really ahead (an outage eats into it, a reconnection's
// burst brings it back), so live never shows as behind; a pause or a jump back leaves live, and
// the distance behind it is then the audio ahead of the sound beyond that reserve.
//
// Times are the station's bytes at its rate. Any thread.
class TimeShift {
public:
    TimeShift(const LiveBuffer& buffer, std::uint64_t bytesPerSecond);

    // A jump asked for: the byte to go on from, and its number (later jumps count higher).
    struct Jump {
        std::uint64_t offset;
        std::uint64_t serial;
    };

    // The byte being heard now, as the feeder goes (its thread), after the jump `serial` (0 for
    // none), and whether the engine wants the sound playing. What plays before the last jump asked
    // for is still the old place: it does not count.
    void follow(std::uint64_t heard, std::uint64_t serial, bool playing);

    using Where = ShiftPosition;
    Where where() const;

    // The byte to go on from for a jump, kept within the buffer (not before its oldest byte, not
    // beyond live; reaching live is going live). `from` is the feeder's next byte: what it has
    // handed on already plays before the jump, and live has moved on by as much meanwhile.
    // By `by` from there:
    Jump jumpBy(std::uint64_t from, std::chrono::milliseconds by);
    // To `position` after the oldest byte kept (MPRIS SetPosition):
    Jump jumpTo(std::uint64_t from, std::chrono::milliseconds position);
    Jump jumpToLive(std::uint64_t from);
    // To a byte chosen by the caller (the newest one, after a Stop): the sound starts afresh there.
    Jump restartAt(std::uint64_t offset);

private:
    std::uint64_t liveOffset() const;  // caller holds mutex_
    std::int64_t msOf(std::uint64_t bytes) const;
    std::uint64_t bytesOf(std::chrono::milliseconds span) const;
    Jump landed(std::uint64_t from, std::uint64_t offset);  // caller holds mutex_

    const LiveBuffer& buffer_;
    std::uint64_t bytesPerSecond_;
    mutable std::mutex mutex_;
    std::uint64_t heard_ = 0;
    std::uint64_t reserve_ = 0;
    bool played_ = false;  // the sound has started
    bool live_ = true;
    std::uint64_t serial_ = 0;  // of the last jump asked for
};
