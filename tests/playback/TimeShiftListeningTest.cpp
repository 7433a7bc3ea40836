// Time-shift of a station played through the live buffer, end to end: a real Icecast server
// whose source sends the clock tone (its frequency tells which second of the stream plays),
// reached through a strict relay that drops a listener which has not read for 5 s, the real
// engine, and the null sink listened to for the second that plays.

#include "playback/TMultimedia.h"
#include "tests/playback/RelayedStationFixture.h"
#include "tests/support/ClockTone.h"
#include "tests/support/WaitFor.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

using namespace std::chrono_literals;

constexpr auto kStrict = 5s;
const QString kMount = QStringLiteral("/clock.mp3");

// Encoded once for every test of the binary.
const ToneMp3& clockTone() {
    static const ToneMp3 tone = ToneMp3::clock();
    return tone;
}

}  // namespace

class TimeShiftListeningTest : public RelayedStationFixture {
protected:
    TimeShiftListeningTest() : RelayedStationFixture(kMount, clockTone(), kStrict) {}

    // The second of the cycle that sounds now; -1 when none could be heard within a few seconds.
    static int heard() {
        int second = -1;
        waitFor([&] { return (second = PulseSinks::secondHeard(sinks->first())) >= 0; }, 8000);
        return second;
    }
    // The second the source sends now.
    int sent() const {
        return int(feeder->framesSent() * ToneMp3::kFrameSamples / ClockTone::kRate %
                   ClockTone::kSeconds);
    }
    // How many seconds the sound is behind the source.
    int lag() const { return ClockTone::secondsBetween(heard(), sent()); }
    std::int64_t behindLiveMs() { return engine->model().shift().behindLiveMs; }
};

// Whether the second heard `now` is `expected` seconds after `from`, within the measure's two.
::testing::AssertionResult secondsAfter(int from, int now, int expected) {
    const int between = ClockTone::secondsBetween(from, now);
    if (now >= 0 && std::abs(between - expected) <= 2) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "heard second " << now << ", " << between << " s after "
                                         << from << "; expected " << expected;
}

TEST_F(TimeShiftListeningTest, PauseKeepsReceivingAndPlayGoesOnFromThePausePointUntilLive) {
    ASSERT_TRUE(icecast.setTitle(kMount, "First - Song"));
    ASSERT_TRUE(playFilled());
    ASSERT_TRUE(waitFor([&] { return engine->model().title() == "First - Song"; }, 20000));
    EXPECT_TRUE(engine->model().shift().seekable) << "a buffered station can move";
    const int liveLag = lag();
    std::cout << "live: " << liveLag << " s behind the source\n";
    const AudioLibrary::StreamHandle stream = engine->Stream;
    const int relayed = proxy->relayed();

    const int atPause = heard();
    engine->pause();
    QTest::qWait(10000);
    ASSERT_TRUE(icecast.setTitle(kMount, "Second - Song"));
    QTest::qWait(40000);
    EXPECT_EQ(proxy->droppedUnread(), 0) << "the receiver read on through the pause";
    EXPECT_EQ(proxy->relayed(), relayed) << "no new connection";
    EXPECT_NEAR(behindLiveMs(), 50000, 2000);
    EXPECT_EQ(engine->model().title(), "First - Song") << "the title heard, not the one arrived";

    engine->resume();
    QElapsedTimer playing;
    playing.start();
    const auto playedSeconds = [&] { return int(playing.elapsed() / 1000); };
    EXPECT_LE(PulseSinks::longestSilenceMs(sinks->first(), 4000, kSilence), 500) << "no break";
    const int first = heard();
    EXPECT_TRUE(secondsAfter(atPause, first, playedSeconds()));
    EXPECT_EQ(stream, engine->Stream.load()) << "the same stream goes on";
    EXPECT_TRUE(waitFor([&] { return playing.elapsed() >= 25000; }, 30000));
    EXPECT_TRUE(secondsAfter(atPause, heard(), 25));
    EXPECT_EQ(engine->model().title(), "Second - Song") << "its change, 10 s after the pause";
    EXPECT_NEAR(behindLiveMs(), 50000, 2000) << "playing keeps the distance";

    // 15 s back, then 15 s forward: each takes effect after the second the pipeline holds.
    int shifted = 0;
    for (const auto by : {-15s, 15s}) {
        engine->shiftBy(by);
        shifted += int(by.count());
        QTest::qWait(3000);
        EXPECT_TRUE(secondsAfter(atPause, heard(), playedSeconds() + shifted))
            << by.count() << " s";
    }
    EXPECT_NEAR(behindLiveMs(), 50000, 2500);

    engine->goLive();
    QTest::qWait(3000);
    EXPECT_NEAR(lag(), liveLag, 2) << "Live plays what the station sends now";
    EXPECT_LT(behindLiveMs(), 1000);
    engine->shiftBy(15s);
    QTest::qWait(3000);
    EXPECT_NEAR(lag(), liveLag, 2) << "nothing lies beyond live";
}

// A pause longer than the buffer loses its oldest part: Play goes on from the oldest point kept.
TEST_F(TimeShiftListeningTest, PauseLongerThanTheBufferGoesOnFromTheOldestPointKept) {
    config.cLiveBuffer = 1;
    ASSERT_TRUE(playFilled());
    const int liveLag = lag();
    const int atPause = heard();
    engine->pause();
    QTest::qWait(80000);
    EXPECT_EQ(proxy->droppedUnread(), 0);
    const std::int64_t behind = behindLiveMs();
    EXPECT_GT(behind, 50000) << "about the minute kept, less the sound's reserve";
    EXPECT_LE(behind, 60000);

    // The second the source held already plays first, then the oldest point kept, which the
    // station sent a minute before: 20 s into the pause, and the sound was liveLag behind.
    engine->resume();
    QTest::qWait(3000);
    const int now = heard();
    EXPECT_TRUE(secondsAfter(atPause, now, 80 - 60 + liveLag + 2));
    EXPECT_NEAR(ClockTone::secondsBetween(now, sent()), 60, 4) << "a minute behind the source";
}

// The strict relay is what makes the pause tests above mean something: without the live buffer a
// paused pipeline stops reading, and the relay drops it (over a plain loopback connection the
// kernel's buffers would take tens of seconds of the stream first).
TEST_F(TimeShiftListeningTest, WithoutTheBufferAPausedListenerIsDroppedByTheStrictRelay) {
    config.cLiveBuffer = 0;
    ASSERT_TRUE(playFilled());
    EXPECT_FALSE(engine->model().shift().seekable);
    engine->pause();
    EXPECT_TRUE(waitFor([&] { return proxy->droppedUnread() == 1; }, 90000))
        << "a listener that reads nothing is dropped";
}
