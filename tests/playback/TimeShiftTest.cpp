// Where the listener stands in a live buffer and where jumps take them, on a real buffer file, a
// station of 1000 bytes a second (a byte a millisecond).
#include "playback/TimeShift.h"

#include "playback/LiveBuffer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace std::chrono_literals;

namespace {

class TimeShiftTest : public ::testing::Test {
protected:
    void receive(std::size_t bytes) {
        const std::string data(bytes, 'a');
        buffer.append(data.data(), data.size());
    }

    QTemporaryDir dir;
    LiveBuffer buffer{dir.filePath("livebuffer"), 20000, 1h};
    TimeShift shift{buffer, 1000};
};

}  // namespace

TEST_F(TimeShiftTest, LiveFollowsTheReserveAndAPauseFallsBehindByWhatArrives) {
    receive(6000);
    shift.follow(0, 0, true);  // the sound starts with 6 s ahead of it
    receive(1000);
    shift.follow(1000, 0, true);
    EXPECT_EQ(shift.where(), (ShiftPosition{true, 0, 1000, 1000}));
    receive(500);
    shift.follow(1200, 0, true);  // an outage ate into the reserve: still live
    EXPECT_EQ(shift.where().behindLiveMs, 0);

    shift.follow(1200, 0, false);
    receive(5000);
    shift.follow(1200, 0, false);
    EXPECT_EQ(shift.where(), (ShiftPosition{true, 5000, 1200, 6200})) << "the pause's 5 s";
    shift.follow(1300, 0, true);
    EXPECT_EQ(shift.where().behindLiveMs, 4900) << "playing on keeps the distance";
}

TEST_F(TimeShiftTest, JumpsStayWithinTheBufferAndReachingLiveIsLive) {
    receive(6000);
    shift.follow(0, 0, true);
    receive(4000);
    shift.follow(4000, 0, true);
    // The feeder has handed on 1 s more than is heard: a jump goes on from there.
    TimeShift::Jump back = shift.jumpBy(5000, -3s);
    EXPECT_EQ(back.offset, 2000u);
    EXPECT_EQ(shift.where().behindLiveMs, 2000);
    shift.follow(4100, 0, true);  // still the bytes handed on before the jump
    EXPECT_EQ(shift.where().positionMs, 2000) << "what plays before the jump does not count";
    shift.follow(2100, back.serial, true);
    EXPECT_EQ(shift.where().positionMs, 2100);

    EXPECT_EQ(shift.jumpBy(3100, -60s).offset, 0u) << "not before the oldest byte";
    EXPECT_EQ(shift.jumpTo(3100, 1500ms).offset, 1500u);
    const TimeShift::Jump forward = shift.jumpBy(2500, 60s);
    EXPECT_EQ(forward.offset, 4000u + 1000u) << "live once the second handed on has played";
    EXPECT_EQ(shift.where().behindLiveMs, 0);
    EXPECT_GT(forward.serial, back.serial);
    EXPECT_EQ(shift.jumpToLive(5000).offset, 5000u) << "live already: the sound goes on";
}

TEST_F(TimeShiftTest, APauseLongerThanTheBufferGoesOnFromItsOldestByte) {
    receive(6000);
    shift.follow(0, 0, true);
    shift.follow(0, 0, false);
    receive(30000);  // more than the 20000 bytes the ring holds
    shift.follow(0, 0, false);
    const ShiftPosition paused = shift.where();
    EXPECT_EQ(paused.positionMs, 0) << "at the oldest byte kept";
    EXPECT_EQ(paused.keptMs, 20000 - 6000);
    EXPECT_EQ(paused.behindLiveMs, paused.keptMs);
}
