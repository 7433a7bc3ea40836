/*
 * Mixes incoming sound to mono in a ring and computes a spectrum from any 256-sample stretch still
 * kept there. Samples are numbered from the stream's start by written_, and an anchor ties one
 * number to a stream time, which lets copyWindow turn a playing position into a ring index. The
 * streaming thread writes while a display thread reads, both under mutex_; the FFT works on a
 * copy.
 */
#include "playback/SpectrumBuffer.h"

#include <gst/fft/gstfftf32.h>

#include <cmath>

struct SpectrumBuffer::Transform {
    Transform() : fft(gst_fft_f32_new(kWindow, FALSE)) {}
    ~Transform() { gst_fft_f32_free(fft); }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GstFFTF32* fft;
    std::array<float, kWindow> samples{};
    // A real FFT of 256 samples yields 129 bins, from DC to half the sample rate; spectrum()
    // leaves out the last one.
    std::array<GstFFTF32Complex, kBins + 1> bins{};
};

SpectrumBuffer::SpectrumBuffer() : ring_(kCapacity), transform_(std::make_unique<Transform>()) {}

SpectrumBuffer::~SpectrumBuffer() = default;

// Runs on the streaming thread.
void SpectrumBuffer::onFormat(int sampleRate, int channels) {
    std::lock_guard lock(mutex_);
    sampleRate_ = sampleRate;
    channels_ = channels;
    // Setting the count to zero is enough to hide the old stream's samples: copyWindow refuses
    // until 256 new ones have arrived.
    written_ = 0;
    anchorTimeNs_ = -1;
}

// Runs on the streaming thread: mix down into the ring and return.
void SpectrumBuffer::onPcm(const float* samples, std::size_t frames, std::int64_t streamTimeNs) {
    std::lock_guard lock(mutex_);
    if (channels_ <= 0) {
        return;
    }
    if (streamTimeNs >= 0) {
        // Must come before the loop below, while written_ is still the number of this buffer's
        // first sample.
        anchorIndex_ = written_;
        anchorTimeNs_ = streamTimeNs;
    }
    const float scale = 1.0f / static_cast<float>(channels_);
    for (std::size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (int ch = 0; ch < channels_; ++ch) {
            sum += *samples++;
        }
        ring_[written_++ % kCapacity] = sum * scale;
    }
}

// Runs on the streaming thread.
void SpectrumBuffer::onStreamEnd() {
    std::lock_guard lock(mutex_);
    written_ = 0;
    anchorTimeNs_ = -1;
}

bool SpectrumBuffer::copyWindow(std::int64_t playingStreamTimeNs, float* window) {
    std::lock_guard lock(mutex_);
    if (written_ < static_cast<std::uint64_t>(kWindow)) {
        return false;
    }
    const std::uint64_t newestStart = written_ - kWindow;
    std::uint64_t start = newestStart;
    if (playingStreamTimeNs >= 0 && anchorTimeNs_ >= 0 && sampleRate_ > 0) {
        // With sample 88200 anchored at 2 s and 44100 Hz, a position of 1.5 s gives offset -22050
        // and wanted 66150. The sum stays in floating point because it can be negative, which an
        // unsigned index would wrap.
        const long double offset = static_cast<long double>(playingStreamTimeNs - anchorTimeNs_) *
                                   sampleRate_ / 1'000'000'000.0L;
        const long double wanted = static_cast<long double>(anchorIndex_) + std::floor(offset);
        const std::uint64_t oldestKept = written_ > kCapacity ? written_ - kCapacity : 0;
        if (wanted < static_cast<long double>(oldestKept)) {
            return false;
        }
        if (wanted < static_cast<long double>(newestStart)) {
            start = static_cast<std::uint64_t>(wanted);
        }
    }
    for (int i = 0; i < kWindow; ++i) {
        window[i] = ring_[(start + i) % kCapacity];
    }
    return true;
}

bool SpectrumBuffer::spectrum(std::int64_t playingStreamTimeNs, float out[kBins]) {
    // Held for the whole transform, whereas copyWindow takes mutex_ only for the copy, so the
    // streaming thread never waits for an FFT. When the copy fails, out is left untouched.
    std::lock_guard lock(transformMutex_);
    Transform& t = *transform_;
    if (!copyWindow(playingStreamTimeNs, t.samples.data())) {
        return false;
    }
    gst_fft_f32_window(t.fft, t.samples.data(), GST_FFT_WINDOW_HANN);
    gst_fft_f32_fft(t.fft, t.samples.data(), t.bins.data());
    constexpr float kScale = 2.0f / kWindow;
    for (int k = 0; k < kBins; ++k) {
        out[k] = std::hypot(t.bins[k].r, t.bins[k].i) * kScale;
    }
    return true;
}
