#pragma once

#include <cmath>
#include <cstdint>

// A test signal that tells the time: a tone whose frequency steps every second, through a cycle
// of kSeconds seconds (second n of the cycle sounds at frequencyOf(n)). Whoever hears it knows
// which second of the stream plays, so a test can tell a pause's point from live audio. Each
// frequency is a whole number of hertz, so every second starts and ends at phase 0 and the steps
// do not click. ToneMp3::clock() encodes it; PulseSinks::secondHeard() hears it.
namespace ClockTone {

constexpr int kSeconds = 256;
constexpr int kRate = 44100;
constexpr int kLowestHz = 400;
constexpr int kStepHz = 15;

constexpr int frequencyOf(int second) {
    return kLowestHz + kStepHz * (((second % kSeconds) + kSeconds) % kSeconds);
}

// The second of the cycle that sounds at `hz`, or -1 for none.
inline int secondOf(double hz) {
    const long n = std::lround((hz - kLowestHz) / kStepHz);
    return n >= 0 && n < kSeconds ? int(n) : -1;
}

// The sample `i` (from the cycle's start, any whole number) of the tone at half scale.
inline double sampleAt(std::int64_t i) {
    constexpr std::int64_t kCycle = std::int64_t(kSeconds) * kRate;
    const std::int64_t at = ((i % kCycle) + kCycle) % kCycle;
    const double t = double(at % kRate) / kRate;
    return 0.5 * std::sin(2.0 * 3.14159265358979323846 * frequencyOf(int(at / kRate)) * t);
}

// How many seconds `later` is after `earlier` on the cycle, between -kSeconds/2 and kSeconds/2.
constexpr int secondsBetween(int earlier, int later) {
    const int d = (((later - earlier) % kSeconds) + kSeconds) % kSeconds;
    return d > kSeconds / 2 ? d - kSeconds : d;
}

}  // namespace ClockTone
