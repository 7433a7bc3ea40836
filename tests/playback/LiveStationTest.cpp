// A station played through the live buffer, end to end: a real Icecast server with a live tone,
// reached through a relay that a test can cut, the real engine, a null sink listened to.

#include "platform/Environment.h"
#include "playback/PlayerModel.h"
#include "playback/SoundChain.h"
#include "playback/TMultimedia.h"
#include "tests/playback/RelayedStationFixture.h"
#include "tests/support/WaitFor.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

// What one outage pattern is: how long the path is down, how often, how many times.
struct Outages {
    const char* name;
    std::chrono::milliseconds outage;
    std::chrono::milliseconds every;
    int count;
};

// Cuts `proxy` by `pattern` on a thread of its own while the test listens.
class OutageRunner {
public:
    OutageRunner(CuttingProxy& proxy, Outages pattern)
        : thread_([&proxy, pattern, this] {
              for (int i = 0; i < pattern.count && !stop_; ++i) {
                  sleep(pattern.every - pattern.outage);
                  proxy.cut(pattern.outage);
                  sleep(pattern.outage);
              }
          }) {}
    ~OutageRunner() {
        stop_ = true;
        thread_.join();
    }

private:
    void sleep(std::chrono::milliseconds span) const {
        const auto until = std::chrono::steady_clock::now() + span;
        while (!stop_ && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(20ms);
        }
    }
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace

// The station's server sends a listener that comes back its last 10 s at once, as stations and
// CDN edges are commonly set up to: a 4 s outage then loses no audio at the server, so every gap
// heard is the player's. With Icecast's default burst (4.1 s at 128 kbps) each outage also loses
// the audio of the reconnection's own fraction of a second, which no player can bring back: the
// sound's reserve shrinks by it at every outage.
constexpr int kBurstCoveringAnOutage = 10 * 16000;

class LiveStationTest : public RelayedStationFixture {
protected:
    LiveStationTest()
        : RelayedStationFixture("/live.mp3", ToneMp3(440), 0ms, kBurstCoveringAnOutage) {}

    static QString bufferFile() {
        return platform::Environment::cacheFolder() + QStringLiteral("livebuffer");
    }
};

// Silence is measured at the sink's monitor; the track recorded meanwhile stays one file.
TEST_F(LiveStationTest, ShortOutagesAndClosedConnectionsAreNotHeard) {
    const Outages patterns[] = {
        {"a 4 s outage every 10 s, 10 times", 4000ms, 10000ms, 10},
        {"the connection closed every 20 s", 0ms, 20000ms, 3},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    config.cFolderRec = folder.path() + '/';
    config.cFormatRec = 0;
    config.cSlicetrack = true;
    SoundChain chain(*engine);
    ASSERT_TRUE(icecast.setTitle("/live.mp3", "Kept Song"));
    ASSERT_TRUE(playFilled());
    ASSERT_TRUE(waitFor([&] { return engine->model().title() == "Kept Song"; }, 20000));
    ASSERT_TRUE(engine->rec());
    for (const Outages& pattern : patterns) {
        SCOPED_TRACE(pattern.name);
        const int relayedBefore = proxy->relayed();
        const int listenMs = int((pattern.every * pattern.count).count()) + 1000;
        int longest = 0;
        {
            OutageRunner outages(*proxy, pattern);
            longest = PulseSinks::longestSilenceMs(sinks->first(), listenMs, kSilence);
        }
        std::cout << pattern.name << ": longest silence " << longest << " ms\n";
        EXPECT_LE(longest, 500) << "the longest silence, ms";
        EXPECT_GE(proxy->relayed() - relayedBefore, pattern.count) << "each cut reconnected";
        EXPECT_TRUE(engine->isPlaying());
        EXPECT_FALSE(engine->reconnecting()) << "the stream itself never ended";
    }
    engine->stoprec();
    chain.flushRecording();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"Kept Song.mp3"}))
        << "the recording went on in its file";
    engine->freeStream();
}

// The receiver makes a closed connection again on its own: the stream the engine plays goes on.
TEST_F(LiveStationTest, ClosedConnectionIsMadeAgainWithoutReopeningTheStream) {
    ASSERT_TRUE(playFilled());
    const AudioLibrary::StreamHandle playing = engine->Stream;
    log.all.clear();
    proxy->cut(std::chrono::milliseconds(0));
    EXPECT_TRUE(waitFor([&] { return proxy->relayed() >= 2; }, 10000)) << "connected again";
    EXPECT_TRUE(soundWithin(sinks->first(), 10000));
    EXPECT_EQ(engine->Stream.load(), playing) << "the same stream";
    EXPECT_FALSE(log.has(OpeningNotice)) << "no new opening";
    EXPECT_FALSE(log.has(BufferingNotice)) << "the buffer bridged it: no percentage shown";
    EXPECT_FALSE(engine->reconnecting());
    EXPECT_EQ(icecast.listeners("/live.mp3"), 1) << "the old connection is gone";
}

// An outage longer than the buffered sound: the sound waits, and only then is the buffering
// percentage shown; once the station is back the same stream plays on.
TEST_F(LiveStationTest, AnOutageLongerThanTheBufferedSoundShowsBufferingWhileTheSoundWaits) {
    ASSERT_TRUE(playFilled());
    const AudioLibrary::StreamHandle playing = engine->Stream;
    log.all.clear();
    proxy->cut(std::chrono::milliseconds(12000));  // twice the network buffer
    ASSERT_TRUE(
        waitFor([&] { return engine->model().state() == PlayerModel::State::Buffering; }, 30000))
        << "the sound ran dry and waits";
    EXPECT_LT(engine->model().bufferPercent(), 100);
    EXPECT_TRUE(engine->isPlaying()) << "still the playing stream, waiting";
    ASSERT_TRUE(
        waitFor([&] { return engine->model().state() == PlayerModel::State::Playing; }, 30000))
        << "goes on once the station is back";
    EXPECT_TRUE(soundWithin(sinks->first(), 10000));
    EXPECT_TRUE(log.has(BufferingNotice)) << log.describe();
    EXPECT_FALSE(log.has(OpeningNotice)) << "no new opening";
    EXPECT_EQ(engine->Stream.load(), playing) << "the same stream";
}

TEST_F(LiveStationTest, BufferFileIsBoundedAndGoesWithTheStation) {
    ASSERT_TRUE(playFilled());
    const QFileInfo file(bufferFile());
    ASSERT_TRUE(file.exists()) << bufferFile().toStdString();
    EXPECT_LE(file.size(), 30 * 60 * 40000 + 65536) << "at most 30 min at 320 kbps";
    EXPECT_GT(file.size(), 16000 * 4) << "the seconds received so far";
    engine->playChannel("http://127.0.0.1:1/none.mp3");
    EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(bufferFile()); }, 10000))
        << "another station removes the buffer";
    ASSERT_TRUE(playFilled());
    engine.reset();
    EXPECT_FALSE(QFileInfo::exists(bufferFile())) << "the end of the engine removes it";
}
