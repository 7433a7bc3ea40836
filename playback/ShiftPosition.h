#pragma once

#include <cstdint>

// Where the listener of a live-buffered station stands (playback/TimeShift.h): how far behind
// live, and the place heard within the span the buffer keeps. All zero for a station that is
// not buffered (nothing to move in).
struct ShiftPosition {
    bool seekable = false;          // a buffered station: the sound can move within its buffer
    std::int64_t behindLiveMs = 0;  // 0 while live
    std::int64_t positionMs = 0;    // the place heard, from the oldest byte kept
    std::int64_t keptMs = 0;        // the span kept, up to live

    bool operator==(const ShiftPosition&) const = default;
};
