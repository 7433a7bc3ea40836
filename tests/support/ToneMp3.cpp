#include "tests/support/ToneMp3.h"

#include <lame/lame.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <numeric>
#include <thread>

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kFrameSamples = 1152;  // MPEG-1 layer III
constexpr int kBitrateKbps = 128;

// Whole frames that hold a whole number of periods of the tone.
int loopFrames(int frequencyHz) {
    // frames * 1152 * f / 44100 is whole; 1152 / 44100 = 32 / 1225.
    return 1225 / std::gcd(1225, 32 * frequencyHz);
}

QByteArray encode(int frequencyHz, int frames) {
    const std::size_t samples = std::size_t(frames) * kFrameSamples;
    std::vector<short> pcm(samples * kChannels);
    for (std::size_t i = 0; i < samples; ++i) {
        const double phase = 2.0 * std::numbers::pi * frequencyHz * double(i) / kRate;
        const auto value = short(std::lround(0.5 * 32767.0 * std::sin(phase)));
        pcm[i * kChannels] = pcm[i * kChannels + 1] = value;
    }
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, kRate);
    lame_set_num_channels(lame, kChannels);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, kBitrateKbps);
    lame_set_disable_reservoir(lame, 1);
    lame_set_bWriteVbrTag(lame, 0);
    lame_set_quality(lame, 7);
    lame_init_params(lame);
    QByteArray out(int(samples * 5 / 4 + 7200), '\0');
    auto* buffer = reinterpret_cast<unsigned char*>(out.data());
    int size =
        lame_encode_buffer_interleaved(lame, pcm.data(), int(samples), buffer, int(out.size()));
    size += lame_encode_flush(lame, buffer + size, int(out.size()) - size);
    lame_close(lame);
    out.truncate(size);
    return out;
}

// Length of the MPEG-1 layer III frame at `p`, or 0 when no such frame starts there.
int frameLength(const unsigned char* p, std::size_t available) {
    static constexpr int kBitrates[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                          112, 128, 160, 192, 224, 256, 320, 0};
    static constexpr int kRates[4] = {44100, 48000, 32000, 0};
    if (available < 4 || p[0] != 0xFF || (p[1] & 0xFE) != 0xFA) {
        return 0;
    }
    const int bitrate = kBitrates[p[2] >> 4];
    const int rate = kRates[(p[2] >> 2) & 3];
    if (bitrate == 0 || rate == 0) {
        return 0;
    }
    return 144000 * bitrate / rate + ((p[2] >> 1) & 1);
}

std::vector<QByteArray> splitFrames(const QByteArray& mp3) {
    std::vector<QByteArray> frames;
    const auto* data = reinterpret_cast<const unsigned char*>(mp3.constData());
    std::size_t at = 0;
    while (at < std::size_t(mp3.size())) {
        const int length = frameLength(data + at, std::size_t(mp3.size()) - at);
        if (length == 0 || at + std::size_t(length) > std::size_t(mp3.size())) {
            break;
        }
        frames.push_back(mp3.mid(qsizetype(at), length));
        at += std::size_t(length);
    }
    return frames;
}

}  // namespace

ToneMp3::ToneMp3(int frequencyHz) {
    // The first loop lets the encoder settle; the second, in its steady state, is kept.
    const int frames = loopFrames(frequencyHz);
    const std::vector<QByteArray> all = splitFrames(encode(frequencyHz, 3 * frames));
    if (all.size() >= std::size_t(2 * frames)) {
        frames_.assign(all.begin() + frames, all.begin() + 2 * frames);
    }
}

void ToneMp3::play(const Write& write, const std::atomic<bool>& stop, int burstMs,
                   const ToneMp3* other, const std::atomic<bool>* useOther) const {
    using namespace std::chrono;
    if (frames_.empty()) {
        return;
    }
    const auto frameTime = duration<double>(double(kFrameSamples) / kRate);
    const auto start = steady_clock::now() -
                       duration_cast<steady_clock::duration>(duration<double>(burstMs / 1000.0));
    for (std::uint64_t n = 0; !stop; ++n) {
        const auto due = start + duration_cast<steady_clock::duration>(frameTime * double(n));
        while (steady_clock::now() < due && !stop) {
            std::this_thread::sleep_for(
                std::min<steady_clock::duration>(due - steady_clock::now(), milliseconds(20)));
        }
        const bool switched =
            other != nullptr && useOther != nullptr && *useOther && !other->frames_.empty();
        const std::vector<QByteArray>& frames = switched ? other->frames_ : frames_;
        const QByteArray& frame = frames[n % frames.size()];
        if (stop || !write(frame.constData(), std::size_t(frame.size()))) {
            return;
        }
    }
}
