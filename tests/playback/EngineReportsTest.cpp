// The engine reports through its player model and never waits for the UI thread: with the UI
// thread busy for seconds (serving no events), a station still buffers and plays, its end is
// handled and a lost station is reconnected; the notices then reach the UI thread in order.
// Without the live buffer the end is the engine's (a failed reopening, then a new opening); with
// it the receiver connects again on its own and the player model sees no opening at all.
#include "playback/PlayerCodes.h"
#include "playback/PlayerModel.h"
#include "playback/TMultimedia.h"
#include "tests/playback/EngineFixture.h"
#include "tests/support/IcecastServer.h"
#include "tests/support/StreamFeeder.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using State = PlayerModel::State;
using namespace std::chrono_literals;

// The states the model passes, as the workers tell them (directly, on their own threads).
class StateTrail {
public:
    explicit StateTrail(PlayerModel& player) {
        QObject::connect(
            &player, &PlayerModel::stateChanged, &player,
            [this](State state) {
                std::lock_guard lock(mutex_);
                states_.push_back(state);
                changed_.notify_all();
            },
            Qt::DirectConnection);
        QObject::connect(
            &player, &PlayerModel::bufferingChanged, &player,
            [this](int percent) {
                std::lock_guard lock(mutex_);
                figures_ += percent >= 0 ? 1 : 0;
            },
            Qt::DirectConnection);
    }

    // Blocks the calling (UI) thread, serving no events, for at least `atLeast` and then until
    // `state` was reached after the first `after` states; false when `bound` passed first.
    bool blockUntil(State state, std::size_t after, std::chrono::milliseconds atLeast,
                    std::chrono::milliseconds bound) {
        std::this_thread::sleep_for(atLeast);
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, bound, [&] { return passedLocked(state, after); });
    }
    // Whether `state` was reached after the first `after` states.
    bool passed(State state, std::size_t after) {
        std::lock_guard lock(mutex_);
        return passedLocked(state, after);
    }
    std::size_t size() {
        std::lock_guard lock(mutex_);
        return states_.size();
    }
    int bufferFigures() {
        std::lock_guard lock(mutex_);
        return figures_;
    }

private:
    bool passedLocked(State state, std::size_t after) const {
        for (std::size_t i = after; i < states_.size(); ++i) {
            if (states_[i] == state) {
                return true;
            }
        }
        return false;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<State> states_;
    int figures_ = 0;
};

// The trail outlives the engine (ended in TearDown), whose workers tell it to the last. The
// parameter is the live buffer's length in minutes.
class EngineReportsTest : public EngineFixture, public ::testing::WithParamInterface<int> {
protected:
    bool live() const { return GetParam() > 0; }
    std::unique_ptr<StateTrail> trail;
};

TEST_P(EngineReportsTest, ABusyUiThreadStallsNeitherBufferingNorTheEndOfAStreamNorItsReconnection) {
    config.cLiveBuffer = GetParam();
    IcecastServer own;
    auto feeder =
        std::make_unique<StreamFeeder>(own.port(), own.sourcePassword(), QString("/busy.mp3"));
    ASSERT_TRUE(own.waitForMount("/busy.mp3"));
    trail = std::make_unique<StateTrail>(engine->model());

    engine->playChannel(own.url("/busy.mp3"));
    ASSERT_TRUE(trail->blockUntil(State::Playing, 0, 2s, 30s)) << "buffered and played meanwhile";
    EXPECT_GT(trail->bufferFigures(), 0);
    EXPECT_TRUE(log.all.empty()) << "nothing reached the busy UI thread";
    ASSERT_TRUE(waitFor([&] { return log.has(TitleNotice); }, 10000)) << log.describe();
    const std::vector<int> ids = log.ids();
    ASSERT_GE(ids.size(), 3u);
    EXPECT_EQ(ids[0], OpeningNotice) << "in the order they were made";
    EXPECT_EQ(ids[1], CreatedNotice);
    EXPECT_EQ(ids.back(), TitleNotice);

    // The station goes: without the live buffer its end and the failed reopening attempts come
    // while the UI is busy, and so does the reconnection once it is back. With it the receiver
    // tries on its own: the stream stays the same and plays on once the server is back.
    const AudioLibrary::StreamHandle opened = engine->Stream.load();
    std::size_t seen = trail->size();
    feeder.reset();
    own.stop();
    if (live()) {
        std::this_thread::sleep_for(6s);  // the quick tries fail meanwhile
        EXPECT_FALSE(trail->passed(State::Failed, seen)) << "the receiver's tries are no failure";
    } else {
        ASSERT_TRUE(trail->blockUntil(State::Failed, seen, 2s, 30s)) << "the end led to an attempt";
    }
    ASSERT_TRUE(own.start());
    feeder = std::make_unique<StreamFeeder>(own.port(), own.sourcePassword(), QString("/busy.mp3"));
    ASSERT_TRUE(own.waitForMount("/busy.mp3"));
    if (live()) {
        EXPECT_TRUE(soundWithin(sinks->first(), 15000)) << "plays on once the server is back";
        EXPECT_EQ(engine->Stream.load(), opened) << "the same stream";
        EXPECT_FALSE(trail->passed(State::Opening, seen)) << "a reconnection is no opening";
        // The outage outlasts the buffered sound, which waits meanwhile (shown as buffering).
        EXPECT_TRUE(waitFor([&] { return engine->model().state() == State::Playing; }, 10000));
    } else {
        seen = trail->size();
        EXPECT_TRUE(trail->blockUntil(State::Playing, seen, 2s, 30s)) << "reconnected meanwhile";
    }
    EXPECT_TRUE(engine->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(LiveBuffer, EngineReportsTest, ::testing::Values(0, 30),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param > 0 ? std::string("On") : std::string("Off");
                         });

}  // namespace
