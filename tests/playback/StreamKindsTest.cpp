/*
 * Plays two local tone servers, one of them with a certificate, through the real engine and
 * expects steady sound under the right title. The servers live as long as the suite, while SetUp()
 * makes the engine accept the test authority before a test plays anything.
 */
#include "playback/TMultimedia.h"
#include "tests/playback/EngineFixture.h"
#include "tests/support/IcyMp3Server.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <memory>

// Streams as real stations serve them: over HTTPS and in chunked transfer, each listened to for
// 40 s on the engine's null sink.
class StreamKindsTest : public EngineFixture {
protected:
    static void SetUpTestSuite() {
        EngineFixture::SetUpTestSuite();
        // Has to exist before the secure server, which takes the pointer; the teardown deletes in
        // the reverse order.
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
            // Without this the engine would refuse the secure server's certificate, as the
            // fail_cert case in StationOpenerTest expects.
            engine->audio().setCertificateAuthorities(certificates->caFile().toLocal8Bit());
        }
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
