#include "playback/TMultimedia.h"
#include "tests/playback/EngineFixture.h"
#include "tests/support/IcyMp3Server.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// How long a stream is listened to once it sounds, and the share of it that must sound.
constexpr int kListenMs = 40000;
constexpr double kSteadyShare = 0.9;

}  // namespace

// Streams as real stations serve them: over HTTPS and in chunked transfer, each listened to for
// 40 s on the engine's null sink.
class StreamKindsTest : public EngineFixture {
protected:
    static void SetUpTestSuite() {
        EngineFixture::SetUpTestSuite();
        certificates = new TestCertificates;
        secure = new IcyMp3Server("Secure - Tone", 440, certificates);
        chunked = new IcyMp3Server("Chunked - Tone");
    }
    static void TearDownTestSuite() {
        delete chunked;
        delete secure;
        delete certificates;
        EngineFixture::TearDownTestSuite();
    }
    void SetUp() override {
        EngineFixture::SetUp();
        if (!IsSkipped()) {
            ASSERT_TRUE(certificates->ok()) << "openssl could not make the test certificates";
            engine->audio().setCertificateAuthorities(certificates->caFile().toLocal8Bit());
        }
    }

    // Plays `url` until `title` is shown and the sink sounds, then listens for 40 s.
    ::testing::AssertionResult soundsSteadily(const QByteArray& url, const QString& title) {
        engine->playChannel(url);
        if (!waitFor([&] { return log.has(TitleNotice, title); }, 30000)) {
            return ::testing::AssertionFailure() << "no title; notices:\n" << log.describe();
        }
        if (!soundWithin(sinks->first(), 10000)) {
            return ::testing::AssertionFailure() << "the title came but the sink is silent";
        }
        const double share = PulseSinks::soundShare(sinks->first(), kListenMs, kSound);
        if (share < kSteadyShare) {
            return ::testing::AssertionFailure() << "sounded " << share * 100 << " % of 40 s";
        }
        return ::testing::AssertionSuccess() << "sounded " << share * 100 << " % of 40 s";
    }

    static TestCertificates* certificates;
    static IcyMp3Server* secure;
    static IcyMp3Server* chunked;
};

TestCertificates* StreamKindsTest::certificates = nullptr;
IcyMp3Server* StreamKindsTest::secure = nullptr;
IcyMp3Server* StreamKindsTest::chunked = nullptr;

TEST_F(StreamKindsTest, HttpsStreamSoundsWithoutStalling) {
    EXPECT_TRUE(soundsSteadily(secure->url(), "Secure - Tone"));
}

TEST_F(StreamKindsTest, ChunkedStreamSoundsWithoutStalling) {
    EXPECT_TRUE(soundsSteadily(chunked->url(), "Chunked - Tone"));
}
