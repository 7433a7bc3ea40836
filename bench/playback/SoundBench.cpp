// Cost of the work done on the streaming thread for one second of 44.1 kHz stereo sound, in
// 1024-frame buffers: the equalizer with every band or two bands active, and the tap feeding the
// recorder's queue and the spectrum ring. One second of real time per iteration means the reported
// time per iteration divided by 1 s is the share of one core used.
#include "playback/EqualizerElement.h"
#include "playback/Recorder.h"
#include "playback/SpectrumBuffer.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <gst/check/gstharness.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr std::size_t kFrames = 1024;
constexpr std::size_t kBuffersPerSecond = (kRate + kFrames - 1) / kFrames;

std::vector<float> noise() {
    std::vector<float> pcm(kFrames * kChannels);
    unsigned state = 1;
    for (float& s : pcm) {
        state = state * 1664525u + 1013904223u;
        s = float(state >> 8) / float(1u << 24) - 0.5f;
    }
    return pcm;
}

GstHarness* stereoHarness(const char* element) {
    GstHarness* h = gst_harness_new(element);
    gst_harness_set_src_caps_str(
        h, "audio/x-raw,format=F32LE,layout=interleaved,rate=44100,channels=2");
    return h;
}

// Pushes one second of noise through the element per iteration, then tears the harness down.
void pushSecondsThrough(GstHarness* h, benchmark::State& state) {
    const std::vector<float> pcm = noise();
    for (auto _ : state) {
        for (std::size_t i = 0; i < kBuffersPerSecond; ++i) {
            GstBuffer* in = gst_buffer_new_memdup(pcm.data(), pcm.size() * sizeof(float));
            gst_harness_push(h, in);
            gst_buffer_unref(gst_harness_pull(h));
        }
    }
    gst_harness_teardown(h);
}

// The equalizer on, with `activeBands` sliders moved (every other band when not all), the rest
// flat.
void equalizerWithActiveBands(benchmark::State& state, int activeBands) {
    registerEqualizerElement();
    GstHarness* h = stereoHarness("tvxequalizer");
    g_object_set(h->element, "enabled", TRUE, nullptr);
    const int stride = activeBands == EqualizerBands::kCount ? 1 : 2;
    for (int band = 0; band < activeBands * stride; band += stride) {
        const std::string name = "band" + std::to_string(band);
        g_object_set(h->element, name.c_str(), band % 2 ? -6.0 : 9.0, nullptr);
    }
    pushSecondsThrough(h, state);
}

void equalizerAllBandsActive(benchmark::State& state) {
    equalizerWithActiveBands(state, EqualizerBands::kCount);
}
BENCHMARK(equalizerAllBandsActive)->Unit(benchmark::kMillisecond);

// A curve of one's own: two sliders moved.
void equalizerTwoBandsActive(benchmark::State& state) {
    equalizerWithActiveBands(state, 2);
}
BENCHMARK(equalizerTwoBandsActive)->Unit(benchmark::kMillisecond);

// The buffer copy and harness round trip alone, to subtract from the figure above.
void harnessRoundTripOnly(benchmark::State& state) {
    GstHarness* h = stereoHarness("identity");
    pushSecondsThrough(h, state);
}
BENCHMARK(harnessRoundTripOnly)->Unit(benchmark::kMillisecond);

void tapRecordingAndSpectrum(benchmark::State& state) {
    QTemporaryDir dir;
    Recorder recorder;
    SpectrumBuffer spectrum;
    recorder.onFormat(kRate, kChannels);
    spectrum.onFormat(kRate, kChannels);
    recorder.start(dir.path(), "bench", RecordFormat::Wav, false);
    const std::vector<float> pcm = noise();
    std::int64_t timeNs = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < kBuffersPerSecond; ++i) {
            recorder.onPcm(pcm.data(), kFrames, timeNs);
            spectrum.onPcm(pcm.data(), kFrames, timeNs);
            timeNs += std::int64_t(kFrames) * 1'000'000'000 / kRate;
        }
        state.PauseTiming();
        recorder.flush();  // keep the queue from filling: only the push is measured
        state.ResumeTiming();
    }
    recorder.stop();
    recorder.flush();
}
BENCHMARK(tapRecordingAndSpectrum)->Unit(benchmark::kMillisecond);

void spectrumFrame(benchmark::State& state) {
    SpectrumBuffer spectrum;
    spectrum.onFormat(kRate, kChannels);
    const std::vector<float> pcm = noise();
    spectrum.onPcm(pcm.data(), kFrames, 0);
    float out[SpectrumBuffer::kBins];
    for (auto _ : state) {
        benchmark::DoNotOptimize(spectrum.spectrum(0, out));
    }
}
BENCHMARK(spectrumFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
