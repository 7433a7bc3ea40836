/*
 * Checks when a sink's answer may be carried forward by the clock instead of asking the sink
 * again. Each table row feeds two answers to a fresh PlayingPosition and then asks once; the last
 * test covers having fewer than two answers.
 */
#include "playback/PlayingPosition.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t kMs = 1'000'000;

// The answers lie 200 ms apart on the clock, so their difference shows the stream's speed. From
// 4800 to 5000 ms it moved 200 ms, in step with the clock, and a question at 1040 ms gives 5000 +
// 40 = 5040 ms. A move of 110 ms is still accepted, one of 50 ms is not.
struct Case {
    const char* what;
    std::int64_t firstAnswer;   // the sink's answer at 800 ms
    std::int64_t secondAnswer;  // its answer at 1000 ms
    std::int64_t askedAt;       // the time of the next question
    bool playing;
    // Empty means that the sink has to be asked again.
    std::optional<std::int64_t> expected;
};

TEST(PlayingPositionTest, AnAnswerIsCarriedOnlyWhileTheStreamMovesWithTheClock) {
    // The limit is exclusive: one nanosecond earlier the answer is still carried.
    const std::int64_t carryEnd = 1000 * kMs + PlayingPosition::kCarryNs;
    const Case cases[] = {
        {"carried forward", 4800 * kMs, 5000 * kMs, 1040 * kMs, true, 5040 * kMs},
        {"at the answer's own time", 4800 * kMs, 5000 * kMs, 1000 * kMs, true, 5000 * kMs},
        {"just before it expires", 4800 * kMs, 5000 * kMs, carryEnd - 1, true,
         5000 * kMs + PlayingPosition::kCarryNs - 1},
        {"expired: ask again", 4800 * kMs, 5000 * kMs, carryEnd, true, {}},
        {"not playing: ask", 4800 * kMs, 5000 * kMs, 1040 * kMs, false, {}},
        {"standing still (starting, starved)", 5000 * kMs, 5000 * kMs, 1040 * kMs, true, {}},
        {"moving too slowly", 4950 * kMs, 5000 * kMs, 1040 * kMs, true, {}},
        {"jumped (a new segment)", 1000 * kMs, 5000 * kMs, 1040 * kMs, true, {}},
        {"ran back", 5100 * kMs, 5000 * kMs, 1040 * kMs, true, {}},
        {"moving a little off the clock", 4890 * kMs, 5000 * kMs, 1040 * kMs, true, 5040 * kMs},
        {"the sink had no position", 4800 * kMs, -1, 1040 * kMs, true, {}},
        {"no position before", -1, 5000 * kMs, 1040 * kMs, true, {}},
        {"a clock before the answer", 4800 * kMs, 5000 * kMs, 990 * kMs, true, {}},
    };
    for (const Case& c : cases) {
        PlayingPosition position;
        position.answered(c.firstAnswer, 800 * kMs);
        position.answered(c.secondAnswer, 1000 * kMs);
        EXPECT_EQ(position.carried(c.askedAt, c.playing), c.expected) << c.what;
    }
}

TEST(PlayingPositionTest, OneAnswerIsNotEnoughToCarry) {
    PlayingPosition position;
    EXPECT_EQ(position.carried(0, true), std::nullopt) << "never answered";
    position.answered(5000 * kMs, 1000 * kMs);
    EXPECT_EQ(position.carried(1040 * kMs, true), std::nullopt);
}

}  // namespace
