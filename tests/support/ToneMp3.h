#pragma once

#include <QByteArray>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// An endless sine tone as a live MP3 station sends it: 44.1 kHz stereo at 128 kbps, half scale.
// One period of the tone that spans whole MP3 frames is encoded once (without the bit reservoir,
// so every frame stands alone) and repeated, which makes the loop seamless.
class ToneMp3 {
public:
    using Write = std::function<bool(const char* data, std::size_t size)>;
    using Wave = std::function<double(std::int64_t sample)>;  // -1..1, periodic
    static constexpr int kFrameSamples = 1152;

    explicit ToneMp3(int frequencyHz);
    // The tone that tells the time (ClockTone), its cycle of 256 s encoded once.
    static ToneMp3 clock();

    // Hands the tone to `write` frame by frame at the pace it plays, after `burstMs` of it at
    // once (as a server's burst on connect), until `write` fails or `stop` is set; while
    // `useOther` is set, the frames of `other` instead (another song). `sent`, when given,
    // counts the frames handed over.
    void play(const Write& write, const std::atomic<bool>& stop, int burstMs,
              const ToneMp3* other = nullptr, const std::atomic<bool>* useOther = nullptr,
              std::atomic<std::uint64_t>* sent = nullptr) const;

private:
    // One period of `wave`, `frames` long; the encoder settles on `leadFrames` before it.
    ToneMp3(const Wave& wave, int frames, int leadFrames);

    std::vector<QByteArray> frames_;
};
