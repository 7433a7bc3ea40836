#include "settings/AlarmToneServer.h"

#include "core/TRConfig.h"
#include "playback/TMultimedia.h"
#include "tests/playback/PulseSinks.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The alarm tone through the real engine and a PulseAudio null sink: it sounds, comes back after
// its end (the engine's reconnection) and stays silent once stopped.
TEST(AlarmToneTest, TheEnginePlaysTheToneAgainAfterItsEndUntilItIsStopped) {
    TempHome home;
    PulseSinks sinks;
    ASSERT_TRUE(sinks.available());
    TRConfig config;
    RConfig = &config;
    {
        TMultimedia engine;
        AlarmToneServer tones;
        const QByteArray url = tones.url();
        ASSERT_TRUE(url.startsWith("http://127.0.0.1:"));
        ASSERT_TRUE(engine.playChannel(url));
        ASSERT_TRUE(waitFor([&] { return engine.isPlaying(); }, 30000));
        EXPECT_TRUE(PulseSinks::soundWithin(sinks.first(), 8000, 0.01));
        ASSERT_TRUE(waitFor([&] { return !engine.isPlaying(); }, 30000)) << "the tone ends";
        EXPECT_TRUE(waitFor([&] { return engine.isPlaying(); }, 30000)) << "and comes back";
        engine.stop();
        EXPECT_FALSE(waitFor([&] { return engine.isPlaying(); }, 8000));
    }
    RConfig = nullptr;
}

}  // namespace
