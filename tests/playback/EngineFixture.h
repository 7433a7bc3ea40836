#pragma once

#include "core/TRConfig.h"
#include "playback/TMultimedia.h"
#include "tests/playback/NoticeLog.h"
#include "tests/playback/PulseSinks.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <memory>

// The real engine on this test binary's own PulseAudio null sinks, with the settings of a
// temporary home and no pre-buffering (sound starts as soon as a stream opens), every notice
// recorded in `log`. Tests are skipped when no PulseAudio server runs.
class EngineFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A tone at half scale measures about 0.35 RMS: under kSilence is silence, over kSound is
    // the tone.
    static constexpr double kSilence = 0.02;
    static constexpr double kSound = 0.15;

    // Whether `sink` sounds within `timeoutMs` (times kTimeScale).
    static bool soundWithin(const QString& sink, int timeoutMs);
    bool waitForPlaying();
    // Plays `url` until the engine plays and the tone is heard on `sink`.
    ::testing::AssertionResult playUntilHeard(const QByteArray& url, const QString& sink);
    // Plays `url` until `title` is shown and the first sink sounds, then listens for 40 s: at
    // least 90 % of it must sound.
    ::testing::AssertionResult soundsSteadily(const QByteArray& url, const QString& title);

    static PulseSinks* sinks;
    TempHome home;
    TRConfig config;
    NoticeLog log;
    std::unique_ptr<TMultimedia> engine;
};
