#pragma once

#include <cstdint>
#include <optional>

// The playing position of a stream between two questions to its sink. Asking the sink costs a
// query through the output (its clock, the sound server's lock), and the spectrum wants the
// position 25 times a second. While a stream plays steadily its position moves with the clock,
// so an answer is carried forward by the monotonic clock for a short while (kCarryNs) and the
// sink is asked again only after that. An answer is carried only when the sink's last two answers
// moved with the clock: a stream that is paused, starting (the sound server has not played its
// first samples yet) or starved stands still, and is asked every time until it moves again.
// A stall that begins while an answer is carried shows as one step back of at most kCarryNs.
class PlayingPosition {
public:
    static constexpr std::int64_t kCarryNs = 200'000'000;

    // The position at `nowNs` (monotonic) carried from the sink's last answer, or none: the sink
    // must be asked.
    std::optional<std::int64_t> carried(std::int64_t nowNs, bool playing) const;
    // The sink's answer at `nowNs` (a negative position: it had none).
    void answered(std::int64_t positionNs, std::int64_t nowNs);

private:
    struct Answer {
        std::int64_t positionNs = -1;
        std::int64_t atNs = 0;
    };
    bool movedWithTheClock() const;

    Answer last_, before_;
};
