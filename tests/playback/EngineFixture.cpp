/*
 * Gives each test a new engine and its own settings, while one set of sinks serves the whole
 * suite. The play helpers start a channel, wait for the engine or a title, and then measure the
 * sink, so a stream that opens but stays silent still fails. Their result names the stage that was
 * not reached.
 */
#include "tests/playback/EngineFixture.h"

#include "tests/support/WaitFor.h"

#include <QCoreApplication>

namespace {
// How long a stream is listened to once it sounds, and the share of it that must sound.
constexpr int kListenMs = 40000;
// Of 40 s, 36 s must sound: gaps adding up to 4 s still pass.
constexpr double kSteadyShare = 0.9;
}  // namespace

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
        // The skip returns from here with `engine` still null; TearDown runs all the same and
        // copes with that.
        GTEST_SKIP() << "no PulseAudio server (PULSE_SERVER)";
    }
    // Set before the engine is made, so that its constructor already finds these settings.
    RConfig = &config;
    config.cBuffer = 0;
    engine = std::make_unique<TMultimedia>();
    log.follow(engine->model());
}

void EngineFixture::TearDown() {
    // The engine goes first, while RConfig still points to live settings.
    engine.reset();
    RConfig = nullptr;
}

bool EngineFixture::soundWithin(const QString& sink, int timeoutMs) {
    return PulseSinks::soundWithin(sink, timeoutMs * kTimeScale, kSound);
}

// The notices of the opening were posted before the stream played: delivered here too.
bool EngineFixture::waitForPlaying() {
    const bool playing = waitFor([&] { return engine->isPlaying(); }, 20000);
    QCoreApplication::processEvents();
    return playing;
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

::testing::AssertionResult EngineFixture::soundsSteadily(const QByteArray& url,
                                                         const QString& title) {
    engine->playChannel(url);
    if (!waitFor([&] { return log.has(TitleNotice, title); }, 30000)) {
        return ::testing::AssertionFailure() << "no title; notices:\n" << log.describe();
    }
    // A title alone proves no sound, and counting from the first sound keeps the start-up delay
    // out of the share.
    if (!soundWithin(sinks->first(), 10000)) {
        return ::testing::AssertionFailure() << "the title came but the sink is silent";
    }
    const double share = PulseSinks::soundShare(sinks->first(), kListenMs, kSound);
    if (share < kSteadyShare) {
        return ::testing::AssertionFailure() << "sounded " << share * 100 << " % of 40 s";
    }
    return ::testing::AssertionSuccess() << "sounded " << share * 100 << " % of 40 s";
}
