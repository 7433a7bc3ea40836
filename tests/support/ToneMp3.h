#pragma once

#include <QByteArray>

#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

// An endless sine tone as a live MP3 station sends it: 44.1 kHz stereo at 128 kbps, half scale.
// One period of the tone that spans whole MP3 frames is encoded once (without the bit reservoir,
// so every frame stands alone) and repeated, which makes the loop seamless.
class ToneMp3 {
public:
    using Write = std::function<bool(const char* data, std::size_t size)>;

    explicit ToneMp3(int frequencyHz);

    // Hands the tone to `write` frame by frame at the pace it plays, after `burstMs` of it at
    // once (as a server's burst on connect), until `write` fails or `stop` is set; while
    // `useOther` is set, the frames of `other` instead (another song).
    void play(const Write& write, const std::atomic<bool>& stop, int burstMs,
              const ToneMp3* other = nullptr, const std::atomic<bool>* useOther = nullptr) const;

private:
    std::vector<QByteArray> frames_;
};
