#include "playback/PlayingPosition.h"

#include <cstdlib>

std::optional<std::int64_t> PlayingPosition::carried(std::int64_t nowNs, bool playing) const {
    const std::int64_t age = nowNs - last_.atNs;
    if (!playing || age < 0 || age >= kCarryNs || !movedWithTheClock()) {
        return std::nullopt;
    }
    return last_.positionNs + age;
}

void PlayingPosition::answered(std::int64_t positionNs, std::int64_t nowNs) {
    before_ = last_;
    last_ = {positionNs, nowNs};
}

// Between the last two answers the position advanced by the time that passed, within a half (the
// sound server advances it in steps of its own).
bool PlayingPosition::movedWithTheClock() const {
    if (last_.positionNs < 0 || before_.positionNs < 0) {
        return false;
    }
    const std::int64_t elapsed = last_.atNs - before_.atNs;
    const std::int64_t advanced = last_.positionNs - before_.positionNs;
    return elapsed > 0 && advanced > 0 && std::llabs(advanced - elapsed) <= elapsed / 2;
}
