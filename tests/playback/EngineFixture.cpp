/*
 * Gives each test its own settings, log and engine, while one pair of null sinks serves the whole
 * suite. The playback helpers wait for the engine to report playing first and only then measure
 * sound, so a failure tells an opening that failed from a silent output.
 */
#include "tests/playback/EngineFixture.h"

#include "tests/support/WaitFor.h"

PulseSinks* EngineFixture::sinks = nullptr;

void EngineFixture::SetUpTestSuite() {
    sinks = new PulseSinks;
}

void EngineFixture::TearDownTestSuite() {
    delete sinks;
    sinks = nullptr;
}

void EngineFixture::SetUp() {
    if (!sinks->available()) {
        GTEST_SKIP() << "no PulseAudio server (PULSE_SERVER)";
    }
    // Must come before the engine is made: its constructor reads the stored device through
    // RConfig.
    RConfig = &config;
    config.cBuffer = 0;
    engine = std::make_unique<TMultimedia>();
    engine->setMsgTarget(&log);
}

void EngineFixture::TearDown() {
    // The engine goes first, while its settings and log still exist.
    engine.reset();
    RConfig = nullptr;
}

bool EngineFixture::soundWithin(const QString& sink, int timeoutMs) {
    return PulseSinks::soundWithin(sink, timeoutMs * kTimeScale, kSound);
}

bool EngineFixture::waitForPlaying() {
    return waitFor([&] { return engine->isPlaying(); }, 20000);
}

::testing::AssertionResult EngineFixture::playUntilHeard(const QByteArray& url,
                                                         const QString& sink) {
    engine->playChannel(url);
    if (!waitForPlaying()) {
        return ::testing::AssertionFailure() << "does not play; notices:\n" << log.describe();
    }
    if (!soundWithin(sink, 4000)) {
        return ::testing::AssertionFailure() << "plays but " << sink.toStdString() << " is silent";
    }
    return ::testing::AssertionSuccess();
}
