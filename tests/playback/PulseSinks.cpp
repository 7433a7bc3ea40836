/*
 * Loads two null sinks into the sound server with pactl and measures what they play by running
 * parec on a sink's monitor. The constructor keeps the module ids that the destructor unloads. The
 * measuring methods share no state with the object: they take a sink name, capture through
 * record() and compute on its raw bytes, interleaved stereo samples of 16 bits. They block the
 * caller for the capture.
 */
#include "tests/playback/PulseSinks.h"

#include "tests/support/ClockTone.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

// An empty result means failure: pactl missing, slower than 5 s or ending with an error. For
// load-module the output is the new module's index, which unload-module needs later.
QByteArray pactl(const QStringList& args) {
    QProcess process;
    process.start("pactl", args);
    if (!process.waitForFinished(5000) || process.exitCode() != 0) {
        return {};
    }
    return process.readAllStandardOutput().trimmed();
}

}  // namespace

PulseSinks::PulseSinks() {
    for (int i = 0; i < 2; ++i) {
        const QByteArray id = pactl({"load-module", "module-null-sink", "sink_name=" + name(i),
                                     "sink_properties=device.description=" + description(i)});
        // modules_ then holds fewer than two ids, so available() is false; a first sink that did
        // load is still unloaded by the destructor.
        if (id.isEmpty()) {
            return;
        }
        modules_.push_back(id);
    }
    qputenv("PULSE_SINK", first().toUtf8());
}

PulseSinks::~PulseSinks() {
    for (const QByteArray& id : modules_) {
        pactl({"unload-module", QString::fromLatin1(id)});
    }
    qunsetenv("PULSE_SINK");
}

QString PulseSinks::name(int i) const {
    return QString("tvxengine%1_%2").arg(QCoreApplication::applicationPid()).arg(i);
}

QString PulseSinks::description(int i) const {
    return QString("EngineSink%1x%2").arg(QCoreApplication::applicationPid()).arg(i);
}

namespace {

// 44100 frames of 4 bytes a second make 176.4 bytes a millisecond, cut to 176. Windows of 50 or
// 100 ms are then 8800 or 17600 bytes, both multiples of 4, so they start on a whole frame.
constexpr int kBytesPerMs = 44100 * 2 * 2 / 1000;

double rms(const char* data, std::size_t bytes) {
    const std::size_t count = bytes / sizeof(std::int16_t);
    if (count == 0) {
        return 0.0;
    }
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::int16_t sample = 0;
        std::memcpy(&sample, data + i * sizeof(sample), sizeof(sample));
        sum += double(sample) * double(sample);
    }
    return std::sqrt(sum / double(count)) / 32768.0;
}

}  // namespace

QByteArray PulseSinks::record(const QString& sink, int ms) {
    QProcess parec;
    parec.start("parec", {"-d", sink + ".monitor", "--format=s16le", "--rate=44100", "--channels=2",
                          "--raw", "--latency-msec=20"});
    parec.waitForStarted();
    QTest::qWait(ms);
    parec.terminate();
    parec.waitForFinished(3000);
    return parec.readAllStandardOutput();
}

double PulseSinks::level(const QString& sink, int ms) {
    const QByteArray raw = record(sink, ms);
    return rms(raw.constData(), std::size_t(raw.size()));
}

double PulseSinks::soundShare(const QString& sink, int ms, double threshold) {
    const QByteArray raw = record(sink, ms);
    constexpr int kWindowBytes = 100 * kBytesPerMs;
    const int windows = ms / 100;
    int loud = 0;
    // Windows the capture did not reach stay in the divisor: 700 ms of sound captured for an `ms`
    // of 1000 gives 7 / 10 = 0.7.
    for (int i = 0; i < windows && (i + 1) * kWindowBytes <= raw.size(); ++i) {
        loud += rms(raw.constData() + i * kWindowBytes, kWindowBytes) > threshold ? 1 : 0;
    }
    return windows > 0 ? double(loud) / windows : 0.0;
}

int PulseSinks::longestSilenceMs(const QString& sink, int ms, double threshold) {
    const QByteArray raw = record(sink, ms);
    constexpr int kWindowMs = 50;
    constexpr int kWindowBytes = kWindowMs * kBytesPerMs;
    int longest = 0, run = 0;
    for (int at = 0; at + kWindowBytes <= raw.size(); at += kWindowBytes) {
        run = rms(raw.constData() + at, kWindowBytes) > threshold ? 0 : run + kWindowMs;
        longest = std::max(longest, run);
    }
    // What the capture did not bring (the sound server went, parec ended early) was not heard.
    const int missingMs = std::max(0, ms - int(raw.size() / kBytesPerMs));
    // The missing part prolongs the run at the end: with `ms` 1000 and 105600 bytes captured (600
    // ms), a last 100 ms of quiet becomes 100 + 400 = 500.
    return std::max(longest, run + missingMs);
}

bool PulseSinks::soundWithin(const QString& sink, int timeoutMs, double threshold) {
    QElapsedTimer clock;
    clock.start();
    do {
        // Runs at least once, even for a timeout of 0; a capture begun just before the limit is
        // still finished.
        if (level(sink, 500) > threshold) {
            return true;
        }
    } while (clock.elapsed() < timeoutMs);
    return false;
}

namespace {

// The power of `hz` in `left` (Goertzel's filter), relative to the samples' own energy.
double shareAt(const std::vector<double>& left, double hz) {
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hz / ClockTone::kRate);
    double previous = 0, beforePrevious = 0, energy = 0;
    for (const double x : left) {
        const double next = x + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = next;
        energy += x * x;
    }
    const double power = previous * previous + beforePrevious * beforePrevious -
                         coefficient * previous * beforePrevious;
    // A sine of amplitude A with whole periods in N samples has power (A * N / 2)^2 and energy A^2
    // * N / 2, so its share is 1. Silence gives 0 instead of a division by zero.
    return energy > 0 ? power / (energy * double(left.size()) / 2.0) : 0.0;
}

}  // namespace

int PulseSinks::secondHeard(const QString& sink) {
    constexpr int kWindow = ClockTone::kRate / 4;
    constexpr double kClear = 0.5;  // of the window's energy at the one frequency
    const QByteArray raw = record(sink, 600);
    const std::size_t frames = std::size_t(raw.size()) / 4;
    if (frames < std::size_t(kWindow) || rms(raw.constData(), std::size_t(raw.size())) < 0.02) {
        return -1;
    }
    std::vector<double> left(kWindow);
    for (int i = 0; i < kWindow; ++i) {
        std::int16_t sample = 0;
        // Steps through the last kWindow frames, 4 bytes each, and copies the first two bytes, the
        // left sample.
        std::memcpy(&sample, raw.constData() + (frames - std::size_t(kWindow) + std::size_t(i)) * 4,
                    sizeof sample);
        left[std::size_t(i)] = sample / 32768.0;
    }
    int best = -1;
    double bestShare = 0;
    for (int second = 0; second < ClockTone::kSeconds; ++second) {
        const double share = shareAt(left, ClockTone::frequencyOf(second));
        if (share > bestShare) {
            bestShare = share;
            best = second;
        }
    }
    return bestShare >= kClear ? best : -1;
}
