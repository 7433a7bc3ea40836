/*
 * Computes the tone sample by sample from a formula and packs it behind a hand-built WAV header,
 * all in memory. The timing constants decide which beep, if any, a moment falls into, and the
 * sizes in the header follow from rate and length, so the sample loop must produce exactly that
 * many samples.
 */
#include "settings/AlarmTone.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace alarmtone {

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 4;
constexpr double kBeepSeconds = 0.35;
constexpr double kBeepGap = 0.15;
constexpr double kFadeSeconds = 0.02;
constexpr double kAmplitude = 0.6;
constexpr double kTones[] = {880.0, 1175.0, 1568.0};

void appendLe32(QByteArray& out, quint32 value) {
    const quint32 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), 4);
}

void appendLe16(QByteArray& out, quint16 value) {
    const quint16 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), 2);
}

// The sample at time t: within a beep a tone with its fifth above, faded at both ends.
double sampleAt(double t) {
    // Slots last 0.5 s: t = 0.6 falls in beep 1 at 0.1 s. From 1.5 s on no tone is left, so the
    // rest is silence.
    const double slot = kBeepSeconds + kBeepGap;
    const auto beep = static_cast<int>(t / slot);
    const double inBeep = t - beep * slot;
    if (beep >= static_cast<int>(std::size(kTones)) || inBeep >= kBeepSeconds) {
        return 0.0;
    }
    // Rises over the first 0.02 s and falls over the last: 0.01 s into a beep the factor is 0.5.
    const double fade =
        std::min({1.0, inBeep / kFadeSeconds, (kBeepSeconds - inBeep) / kFadeSeconds});
    const double f = kTones[beep];
    // The weights add up to 1, so the peak stays within kAmplitude and the 16-bit conversion
    // cannot overflow.
    const double wave = 0.7 * std::sin(2 * std::numbers::pi * f * t) +
                        0.3 * std::sin(2 * std::numbers::pi * f * 1.5 * t);
    return kAmplitude * fade * wave;
}

}  // namespace

QByteArray wav() {
    const quint32 samples = kRate * kSeconds;
    // 176400 samples of two bytes make 352800 bytes.
    const quint32 dataBytes = samples * 2;
    QByteArray out;
    out.reserve(static_cast<qsizetype>(44 + dataBytes));
    out.append("RIFF");
    appendLe32(out, 36 + dataBytes);
    out.append("WAVEfmt ");
    appendLe32(out, 16);
    appendLe16(out, 1);  // PCM
    appendLe16(out, 1);  // mono
    appendLe32(out, kRate);
    appendLe32(out, kRate * 2);
    appendLe16(out, 2);
    appendLe16(out, 16);
    out.append("data");
    appendLe32(out, dataBytes);
    for (quint32 i = 0; i < samples; ++i) {
        const double value = sampleAt(static_cast<double>(i) / kRate);
        appendLe16(out, static_cast<quint16>(static_cast<qint16>(std::lround(value * 32767))));
    }
    return out;
}

}  // namespace alarmtone
