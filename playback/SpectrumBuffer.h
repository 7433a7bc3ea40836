#pragma once

#include "playback/PcmListener.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Keeps the last few seconds of what the tap hears, mixed to mono and keyed by stream time, and
// turns the 256 samples playing at a given moment into 128 FFT magnitudes for the spectrum display.
//
// The tap runs ahead of the loudspeaker by the sink's buffer, so the display asks for the samples
// at the playing position rather than the newest ones. Magnitudes are linear, taken through a Hann
// window and scaled by 2/256: a full-scale sine centred on bin k gives 0.5 in bin k (0.25 in its
// two neighbours), so ordinary music lands in the 0.001 .. 0.1 range.
class SpectrumBuffer : public PcmListener {
public:
    static constexpr int kWindow = 256;
    static constexpr int kBins = kWindow / 2;
    static constexpr std::size_t kCapacity = std::size_t{1} << 17;  // about 3 s at 44.1 kHz

    SpectrumBuffer();
    ~SpectrumBuffer() override;
    SpectrumBuffer(const SpectrumBuffer&) = delete;
    SpectrumBuffer& operator=(const SpectrumBuffer&) = delete;

    // Magnitudes of the 256 samples that start at `playingStreamTimeNs` (the newest 256 when the
    // time is unknown (-1) or not yet reached). False when fewer than 256 samples are known or
    // the time lies before what is kept. Any thread; allocates nothing.
    bool spectrum(std::int64_t playingStreamTimeNs, float out[kBins]);

    void onFormat(int sampleRate, int channels) override;
    void onPcm(const float* samples, std::size_t frames, std::int64_t streamTimeNs) override;
    void onTitleTag(const QString&) override {}
    void onStreamEnd() override;

private:
    bool copyWindow(std::int64_t playingStreamTimeNs, float* window);

    std::mutex mutex_;
    std::vector<float> ring_;
    std::uint64_t written_ = 0;  // mono samples written since the stream started
    int sampleRate_ = 0;
    int channels_ = 0;
    // Stream time of sample number anchorIndex_; the latest buffer with a known time sets it.
    std::uint64_t anchorIndex_ = 0;
    std::int64_t anchorTimeNs_ = -1;

    struct Transform;            // the FFT and its scratch space, made once
    std::mutex transformMutex_;  // callers of spectrum() share the scratch space
    std::unique_ptr<Transform> transform_;
};
