#pragma once

#include "tests/playback/EngineFixture.h"
#include "tests/support/CuttingProxy.h"
#include "tests/support/IcecastServer.h"
#include "tests/support/StreamFeeder.h"

#include <chrono>
#include <memory>

// A live station for the real engine: a real Icecast server whose source sends `tone` on
// `mount`, reached through a relay that a test can cut (strict, dropping a listener that has not
// read for `dropUnread`, when that is given), with the default network buffer of 6 s. The server
// sends a new listener the last `burstBytes` of the stream at once.
class RelayedStationFixture : public EngineFixture {
protected:
    RelayedStationFixture(QString mount, ToneMp3 tone,
                          std::chrono::milliseconds dropUnread = std::chrono::milliseconds(0),
                          int burstBytes = IcecastServer::kDefaultBurstBytes);
    void SetUp() override;
    void TearDown() override;

    // Plays the station through the relay until the tone is heard and the network buffer filled.
    ::testing::AssertionResult playFilled();

    const QString mount;
    IcecastServer icecast;
    std::unique_ptr<StreamFeeder> feeder;
    std::unique_ptr<CuttingProxy> proxy;

private:
    ToneMp3 tone_;
    std::chrono::milliseconds dropUnread_;
};
