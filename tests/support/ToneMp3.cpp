#include "tests/support/ToneMp3.h"

#include "tests/support/ClockTone.h"

#include <lame/lame.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <numeric>
#include <thread>

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kFrameSamples = ToneMp3::kFrameSamples;  // MPEG-1 layer III
constexpr int kBitrateKbps = 128;

// Whole frames that hold a whole number of periods of the tone.
int loopFrames(int frequencyHz) {
    // frames * 1152 * f / 44100 is whole; 1152 / 44100 = 32 / 1225.
    return 1225 / std::gcd(1225, 32 * frequencyHz);
}

// `frames` of `wave` from its sample `first` on, encoded a second at a time.
QByteArray encode(const ToneMp3::Wave& wave, std::int64_t first, int frames) {
    const std::int64_t samples = std::int64_t(frames) * kFrameSamples;
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, kRate);
    lame_set_num_channels(lame, kChannels);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, kBitrateKbps);
    lame_set_disable_reservoir(lame, 1);
    lame_set_bWriteVbrTag(lame, 0);
    lame_set_quality(lame, 7);
    lame_init_params(lame);
    QByteArray out;
    std::vector<short> pcm;
    std::vector<unsigned char> piece(std::size_t(kRate) * 5 / 4 + 7200);
    for (std::int64_t at = 0; at < samples; at += kRate) {
        const int count = int(std::min<std::int64_t>(kRate, samples - at));
        pcm.resize(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            pcm[std::size_t(i)] = short(std::lround(32767.0 * wave(first + at + i)));
        }
        const int size = lame_encode_buffer(lame, pcm.data(), pcm.data(), count, piece.data(),
                                            int(piece.size()));
        out.append(reinterpret_cast<const char*>(piece.data()), size);
    }
    const int size = lame_encode_flush(lame, piece.data(), int(piece.size()));
    out.append(reinterpret_cast<const char*>(piece.data()), size);
    lame_close(lame);
    return out;
}

// Length of the MPEG-1 layer III frame at `p`, or 0 when no such frame starts there.
int frameLength(const unsigned char* p, std::size_t available) {
    static constexpr int kBitrates[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                          112, 128, 160, 192, 224, 256, 320, 0};
    static constexpr int kRates[4] = {44100, 48000, 32000, 0};
    // The mask leaves out the lowest bit, which only tells whether a checksum follows the header.
    if (available < 4 || p[0] != 0xFF || (p[1] & 0xFE) != 0xFA) {
        return 0;
    }
    const int bitrate = kBitrates[p[2] >> 4];
    const int rate = kRates[(p[2] >> 2) & 3];
    if (bitrate == 0 || rate == 0) {
        return 0;
    }
    // A frame lasts 1152 samples, or 144 bytes for each bit per sample: 144000 * 128 / 44100 gives
    // 417, and 418 with the padding bit set.
    return 144000 * bitrate / rate + ((p[2] >> 1) & 1);
}

std::vector<QByteArray> splitFrames(const QByteArray& mp3) {
    std::vector<QByteArray> frames;
    const auto* data = reinterpret_cast<const unsigned char*>(mp3.constData());
    std::size_t at = 0;
    while (at < std::size_t(mp3.size())) {
        const int length = frameLength(data + at, std::size_t(mp3.size()) - at);
        // Stops at the first bytes that are no frame and drops a last frame that is cut short.
        if (length == 0 || at + std::size_t(length) > std::size_t(mp3.size())) {
            break;
        }
        frames.push_back(mp3.mid(qsizetype(at), length));
        at += std::size_t(length);
    }
    return frames;
}

}  // namespace

// The first loop lets the encoder settle; the second, in its steady state, is kept.
ToneMp3::ToneMp3(int frequencyHz)
    : ToneMp3(
          [frequencyHz](std::int64_t i) {
              return 0.5 * std::sin(2.0 * std::numbers::pi * frequencyHz * double(i) / kRate);
          },
          loopFrames(frequencyHz), loopFrames(frequencyHz)) {}

ToneMp3 ToneMp3::clock() {
    static_assert(ClockTone::kSeconds * ClockTone::kRate % kFrameSamples == 0,
                  "the cycle spans whole frames");
    constexpr int kLeadFrames = 50;
    return ToneMp3(&ClockTone::sampleAt, ClockTone::kSeconds * ClockTone::kRate / kFrameSamples,
                   kLeadFrames);
}

// The period is encoded with its own end before it (and its start after it), so the frames kept
// are those of the steady state and their loop joins seamlessly.
ToneMp3::ToneMp3(const Wave& wave, int frames, int leadFrames) {
    const std::int64_t lead = std::int64_t(leadFrames) * kFrameSamples;
    const std::vector<QByteArray> all = splitFrames(encode(wave, -lead, frames + 2 * leadFrames));
    if (all.size() >= std::size_t(frames + leadFrames)) {
        frames_.assign(all.begin() + leadFrames, all.begin() + leadFrames + frames);
    }
}

void ToneMp3::play(const Write& write, const std::atomic<bool>& stop, int burstMs,
                   const ToneMp3* other, const std::atomic<bool>* useOther,
                   std::atomic<std::uint64_t>* sent) const {
    using namespace std::chrono;
    if (frames_.empty()) {
        return;
    }
    const auto frameTime = duration<double>(double(kFrameSamples) / kRate);
    const auto start = steady_clock::now() -
                       duration_cast<steady_clock::duration>(duration<double>(burstMs / 1000.0));
    // A feed started again goes on with the frame after the last one sent.
    const std::uint64_t first = sent != nullptr ? sent->load() : 0;
    for (std::uint64_t n = first; !stop; ++n) {
        const auto due =
            start + duration_cast<steady_clock::duration>(frameTime * double(n - first));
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
        if (sent != nullptr) {
            ++*sent;
        }
    }
}
