// A station played through the live buffer, end to end: a real Icecast server with a live tone,
// reached through a relay that a test can cut, the real engine, a null sink listened to.

#include "platform/Environment.h"
#include "playback/TMultimedia.h"
#include "tests/playback/EngineFixture.h"
#include "tests/support/CuttingProxy.h"
#include "tests/support/IcecastServer.h"
#include "tests/support/StreamFeeder.h"
#include "tests/support/WaitFor.h"

#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class LiveStationTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        config.cBuffer = 1;  // the default network buffer: 6 s
        feeder = std::make_unique<StreamFeeder>(icecast.port(), icecast.sourcePassword(),
                                                QString("/live.mp3"));
        ASSERT_TRUE(icecast.waitForMount("/live.mp3"));
        proxy = std::make_unique<CuttingProxy>(icecast.port());
    }
    void TearDown() override {
        EngineFixture::TearDown();
        proxy.reset();
        feeder.reset();
    }

    // Plays the station through the relay until the network buffer has filled.
    ::testing::AssertionResult playFilled() {
        if (auto heard = playUntilHeard(proxy->url("/live.mp3"), sinks->first()); !heard) {
            return heard;
        }
        QTest::qWait(3000);
        return ::testing::AssertionSuccess();
    }

    static QString bufferFile() {
        return platform::Environment::cacheFolder() + QStringLiteral("livebuffer");
    }

    IcecastServer icecast;
    std::unique_ptr<StreamFeeder> feeder;
    std::unique_ptr<CuttingProxy> proxy;
};

// The receiver makes a closed connection again on its own: the stream the engine plays goes on.
TEST_F(LiveStationTest, ClosedConnectionIsMadeAgainWithoutReopeningTheStream) {
    ASSERT_TRUE(playFilled());
    const AudioLibrary::StreamHandle playing = engine->Stream;
    log.all.clear();
    proxy->cut(std::chrono::milliseconds(0));
    EXPECT_TRUE(waitFor([&] { return proxy->relayed() >= 2; }, 10000)) << "connected again";
    EXPECT_TRUE(soundWithin(sinks->first(), 10000));
    EXPECT_EQ(engine->Stream.load(), playing) << "the same stream";
    EXPECT_FALSE(log.has(4)) << "no new opening";
    EXPECT_FALSE(engine->reconnecting());
    EXPECT_EQ(icecast.listeners("/live.mp3"), 1) << "the old connection is gone";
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
