/*
 * Puts a fed Icecast mount behind a relay for each test. The server is a member, while SetUp()
 * starts the feeder, waits for its mount and only then opens the relay that playFilled() plays
 * through.
 */
#include "tests/playback/RelayedStationFixture.h"

#include <QTest>

RelayedStationFixture::RelayedStationFixture(QString mount, ToneMp3 tone,
                                             std::chrono::milliseconds dropUnread, int burstBytes)
    : mount(std::move(mount)),
      icecast(burstBytes),
      tone_(std::move(tone)),
      dropUnread_(dropUnread) {}

void RelayedStationFixture::SetUp() {
    EngineFixture::SetUp();
    // A skipped test has no feeder or relay; resetting the null pointers in TearDown() does
    // nothing.
    if (IsSkipped()) {
        return;
    }
    config.cBuffer = 1;  // the default network buffer: 6 s
    feeder = std::make_unique<StreamFeeder>(icecast.port(), icecast.sourcePassword(), mount, tone_);
    ASSERT_TRUE(icecast.waitForMount(mount));
    proxy = std::make_unique<CuttingProxy>(icecast.port(), dropUnread_);
}

void RelayedStationFixture::TearDown() {
    EngineFixture::TearDown();
    proxy.reset();
    feeder.reset();
}

::testing::AssertionResult RelayedStationFixture::playFilled() {
    if (auto heard = playUntilHeard(proxy->url(mount), sinks->first()); !heard) {
        return heard;
    }
    QTest::qWait(3000);
    return ::testing::AssertionSuccess();
}
