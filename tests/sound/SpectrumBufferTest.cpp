/*
 * Feeds generated PCM into a SpectrumBuffer and checks the spectra it gives back. feed() cuts the
 * sound into buffers stamped in nanoseconds, and the tests then ask for a spectrum either at a
 * time on that same clock or at -1. In each test onFormat() comes before the first sound.
 */
#include "playback/SpectrumBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr std::int64_t kSecondNs = 1'000'000'000;

// `seconds` of stereo sound: a full-scale sine centred on FFT bin `bin` (silence for bin < 0),
// fed in 1024-frame buffers stamped from `startNs` on.
void feed(SpectrumBuffer& buffer, int bin, double seconds, std::int64_t startNs) {
    constexpr std::size_t kFrames = 1024;
    std::vector<float> pcm(kFrames * 2);
    // One bin is kRate / kWindow hertz wide, so the sine makes exactly `bin` periods in a window,
    // wherever the window starts.
    const double freq = bin * double(kRate) / SpectrumBuffer::kWindow;
    const auto total = static_cast<std::size_t>(seconds * kRate);
    // Only whole buffers are sent: 0.1 s is 4410 frames, which goes out as 5 buffers, or 5120
    // frames.
    for (std::size_t done = 0; done < total; done += kFrames) {
        for (std::size_t i = 0; i < kFrames; ++i) {
            const double t = double(done + i) / kRate;
            const float s = bin < 0 ? 0.0f : float(std::sin(2 * std::numbers::pi * freq * t));
            pcm[2 * i] = pcm[2 * i + 1] = s;
        }
        // The stamp is the time of the buffer's first frame: the second buffer starts at frame
        // 1024, hence at 23219954 ns.
        buffer.onPcm(pcm.data(), kFrames, startNs + std::int64_t(done) * kSecondNs / kRate);
    }
}

class SpectrumOfSine : public ::testing::TestWithParam<int> {};

TEST_P(SpectrumOfSine, peaksInTheSineBinAtAboutHalf) {
    const int bin = GetParam();
    SpectrumBuffer buffer;
    buffer.onFormat(kRate, 2);
    feed(buffer, bin, 0.5, 0);
    float out[SpectrumBuffer::kBins];
    ASSERT_TRUE(buffer.spectrum(-1, out));
    EXPECT_EQ(std::max_element(out, out + SpectrumBuffer::kBins) - out, bin);
    EXPECT_NEAR(out[bin], 0.5f, 0.05f);
    for (int k = 0; k < SpectrumBuffer::kBins; ++k) {
        // Two bins on each side of the peak are left unchecked, for bin 13 these are 11, 12, 14
        // and 15.
        if (std::abs(k - bin) > 2) {
            EXPECT_LT(out[k], 0.01f) << "bin " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bins, SpectrumOfSine, ::testing::Values(5, 13, 22, 64, 120));

TEST(SpectrumBuffer, showsTheSoundPlayingAtTheAskedTimeNotTheNewest) {
    SpectrumBuffer buffer;
    buffer.onFormat(kRate, 2);
    feed(buffer, -1, 1.0, 0);          // silence in the first second
    feed(buffer, 10, 1.0, kSecondNs);  // a tone in the second one
    float out[SpectrumBuffer::kBins];
    ASSERT_TRUE(buffer.spectrum(kSecondNs / 2, out));
    // The samples behind this spectrum are exact zeros, so no tolerance is needed.
    EXPECT_EQ(*std::max_element(out, out + SpectrumBuffer::kBins), 0.0f);
    ASSERT_TRUE(buffer.spectrum(kSecondNs * 3 / 2, out));
    EXPECT_NEAR(out[10], 0.5f, 0.05f);
}

TEST(SpectrumBuffer, hasNothingToShowBeforeAWindowIsFullOrForForgottenTimes) {
    SpectrumBuffer buffer;
    float out[SpectrumBuffer::kBins];
    EXPECT_FALSE(buffer.spectrum(-1, out));
    buffer.onFormat(kRate, 1);
    // The format is mono here, so this is one frame short of a window.
    std::vector<float> few(SpectrumBuffer::kWindow - 1, 0.5f);
    buffer.onPcm(few.data(), few.size(), 0);
    EXPECT_FALSE(buffer.spectrum(-1, out));
    feed(buffer, 7, 6.0, 0);  // longer than the buffer keeps
    EXPECT_FALSE(buffer.spectrum(kSecondNs / 10, out));
    EXPECT_TRUE(buffer.spectrum(kSecondNs * 5, out));
    buffer.onStreamEnd();
    EXPECT_FALSE(buffer.spectrum(-1, out));
}

TEST(SpectrumBuffer, readsWhileTheStreamingThreadWrites) {
    SpectrumBuffer buffer;
    buffer.onFormat(kRate, 2);
    // Fills a window before the thread starts, because spectrum() returns false until there is one
    // and the loop demands success from its first read.
    feed(buffer, 9, 0.1, 0);
    std::thread streaming([&] { feed(buffer, 9, 2.0, kSecondNs / 10); });
    float out[SpectrumBuffer::kBins];
    for (int frame = 0; frame < 200; ++frame) {
        ASSERT_TRUE(buffer.spectrum(-1, out));
        ASSERT_EQ(std::max_element(out, out + SpectrumBuffer::kBins) - out, 9);
    }
    // The thread uses `buffer` by reference, so it must end before `buffer` is destroyed.
    streaming.join();
}

}  // namespace
