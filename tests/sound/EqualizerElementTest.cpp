/*
 * Runs the `tvxequalizer` element inside real GStreamer pipelines and judges it purely by the
 * samples that come out, apart from one look at its passthrough state. Each test writes a pipeline
 * description as text, with a generated tone or noise as input, hands it to `runPcmPipeline` and
 * measures the returned `PcmCapture`. The measurements cover level per channel, the largest step
 * between neighbouring samples, distortion beside a fitted sine, and samples at full scale. The
 * element must be registered before a description naming it is parsed, which the shared fixture
 * takes care of. Tests that need the element itself reach it by the name `eq` in the callback that
 * runs before the pipeline starts.
 */
#include "PcmPipeline.h"
#include "playback/EqualizerElement.h"

#include <gst/base/gstbasetransform.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
// Fixes the length of every capture and the position of the live change, which are computed as
// buffer count times this value.
constexpr int kFramesPerBuffer = 1024;
// Low enough that a band boosted by +15 dB stays below full scale, where the limiter would act.
constexpr double kAmplitude = 0.1;

std::string sinePipeline(double freq, int buffers, const std::string& equalizer, int rate = kRate,
                         int channels = 2) {
    // The `equalizer` text is spliced in as a whole pipeline stage, so a caller can also pass
    // `identity` to get the unfiltered reference. The caps before it force the format, rate and
    // channel count that the element sees.
    std::ostringstream s;
    s << "audiotestsrc wave=sine freq=" << freq << " volume=" << kAmplitude
      << " samplesperbuffer=" << kFramesPerBuffer << " num-buffers=" << buffers
      << " ! audio/x-raw,format=F32LE,layout=interleaved,rate=" << rate << ",channels=" << channels
      << " ! " << equalizer << " ! appsink name=sink";
    return s.str();
}

// Level of the last half of one channel relative to the sine fed in, in dB.
double gainDb(const PcmCapture& capture, int channel) {
    // The first half is skipped so that the filter's settling does not count towards the level.
    const std::size_t frames = capture.frames();
    double sum = 0;
    for (std::size_t i = frames / 2; i < frames; ++i) {
        const double s = capture.samples[i * capture.channels + channel];
        sum += s * s;
    }
    // `frames - frames / 2` is the exact number of samples summed, for odd counts too. A sine of
    // peak 0.1 has an RMS of 0.1 / sqrt(2) = 0.0707, so an unchanged tone gives 0 dB.
    const double rms = std::sqrt(sum / (frames - frames / 2));
    return 20 * std::log10(rms / (kAmplitude / std::sqrt(2.0)));
}

class EqualizerElement : public ::testing::Test {
protected:
    // The derived fixtures inherit this, and GoogleTest runs it once for each suite, so the
    // registration has to tolerate being repeated within one process.
    static void SetUpTestSuite() { registerEqualizerElement(); }
};

struct BandCase {
    int band;
    int sliderPosition;  // 0 .. 30, gain = 15 - position
};

class EqualizerBandGain : public EqualizerElement,
                          public ::testing::WithParamInterface<BandCase> {};

TEST_P(EqualizerBandGain, boostsOrCutsItsCentreFrequencyByTheSliderGain) {
    const auto [band, position] = GetParam();
    // Position 0 gives +15 dB, 15 gives 0 dB and 30 gives -15 dB.
    const double expectedDb = 15.0 - position;
    const std::string eq =
        "tvxequalizer enabled=true band" + std::to_string(band) + "=" + std::to_string(expectedDb);
    const PcmCapture out = runPcmPipeline(sinePipeline(EqualizerBands::kCentreHz[band], 60, eq));
    // 60 buffers make 61440 frames, about 1.4 s, of which `gainDb` measures the last 0.7 s. A
    // shorter capture would move that window towards the settling phase.
    ASSERT_EQ(out.frames(), 60u * kFramesPerBuffer);
    EXPECT_NEAR(gainDb(out, 0), expectedDb, 0.5);
    EXPECT_NEAR(gainDb(out, 1), expectedDb, 0.5);
}

std::vector<BandCase> allBandsAtBothEndsAndFlat() {
    std::vector<BandCase> cases;
    for (int band = 0; band < EqualizerBands::kCount; ++band) {
        for (int position : {0, 15, 30}) {
            cases.push_back({band, position});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryBand, EqualizerBandGain,
                         ::testing::ValuesIn(allBandsAtBothEndsAndFlat()), [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs unique names, for example `band4_position15`.
                             return "band" + std::to_string(info.param.band) + "_position" +
                                    std::to_string(info.param.sliderPosition);
                         });

struct FormatCase {
    int rate;
    int channels;
};

class EqualizerFormats : public EqualizerElement,
                         public ::testing::WithParamInterface<FormatCase> {};

TEST_P(EqualizerFormats, filtersEveryChannelAtAnyRate) {
    const auto [rate, channels] = GetParam();
    const PcmCapture out = runPcmPipeline(
        sinePipeline(1000, 60, "tvxequalizer enabled=true band4=-12", rate, channels));
    // Must hold before the loop, because `gainDb` uses the channel number as an offset into each
    // interleaved frame.
    ASSERT_EQ(out.channels, channels);
    for (int ch = 0; ch < channels; ++ch) {
        EXPECT_NEAR(gainDb(out, ch), -12.0, 0.5) << "channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P(RatesAndLayouts, EqualizerFormats,
                         ::testing::Values(FormatCase{48000, 1}, FormatCase{22050, 6},
                                           FormatCase{96000, 2}));

TEST_F(EqualizerElement, leavesBandsAboveNyquistOut) {
    // At 22050 Hz the 12, 14 and 16 kHz bands lie above 11025 Hz; boosting them must not
    // disturb a 1 kHz tone or make the filter unstable.
    const PcmCapture out = runPcmPipeline(
        sinePipeline(1000, 60, "tvxequalizer enabled=true band7=15 band8=15 band9=15", 22050, 2));
    // The tolerance is tighter than the 0.5 dB used for real gains, since nothing should change
    // here. An output that blew up to NaN fails this comparison as well.
    EXPECT_NEAR(gainDb(out, 0), 0.0, 0.1);
}

struct PassthroughCase {
    const char* name;
    const char* properties;
};

class EqualizerPassthrough : public EqualizerElement,
                             public ::testing::WithParamInterface<PassthroughCase> {};

TEST_P(EqualizerPassthrough, handsOnTheSamplesUntouched) {
    GstElement* equalizer = nullptr;
    const PcmCapture reference = runPcmPipeline(sinePipeline(440, 20, "identity"));
    // `gst_bin_get_by_name` returns a reference of its own, which keeps the element alive after
    // the pipeline has finished, so its state can still be read below. That reference is released
    // by the `gst_object_unref`.
    const PcmCapture out = runPcmPipeline(
        sinePipeline(440, 20, std::string("tvxequalizer name=eq ") + GetParam().properties),
        [&](GstElement* pipeline) { equalizer = gst_bin_get_by_name(GST_BIN(pipeline), "eq"); });
    ASSERT_NE(equalizer, nullptr);
    EXPECT_TRUE(gst_base_transform_is_passthrough(GST_BASE_TRANSFORM(equalizer)));
    gst_object_unref(equalizer);
    // Exact float equality is intended: both runs generate the same sine, so even a rounding
    // difference shows that the samples were processed.
    EXPECT_EQ(out.samples, reference.samples);
}

INSTANTIATE_TEST_SUITE_P(DisabledOrFlat, EqualizerPassthrough,
                         ::testing::Values(PassthroughCase{"disabledWithGains",
                                                           "enabled=false band0=12 band5=-9"},
                                           PassthroughCase{"enabledAllFlat", "enabled=true"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A change made while the sound plays, applied when buffer number kChangeAt enters the element.
struct ChangeCase {
    const char* name;
    double freq;
    const char* before;
    const char* property;
    // Copied as a plain struct along with the case. That works for doubles and booleans, which own
    // no memory; a string value would need `g_value_copy` and `g_value_unset`.
    GValue value;
};

GValue doubleValue(double d) {
    GValue v = G_VALUE_INIT;
    g_value_init(&v, G_TYPE_DOUBLE);
    g_value_set_double(&v, d);
    return v;
}

GValue booleanValue(bool b) {
    GValue v = G_VALUE_INIT;
    g_value_init(&v, G_TYPE_BOOLEAN);
    g_value_set_boolean(&v, b);
    return v;
}

// Looks at channel 0 and at steps lying wholly inside [fromFrame, toFrame); a range of fewer than
// two frames gives 0. A steady 1 kHz sine of amplitude 0.1 at 44100 Hz steps by at most about
// 0.0142, so a click stands out against it.
double largestStep(const PcmCapture& c, std::size_t fromFrame, std::size_t toFrame) {
    double largest = 0;
    for (std::size_t i = fromFrame + 1; i < toFrame; ++i) {
        largest = std::max(
            largest, std::abs(double(c.samples[i * c.channels]) - c.samples[(i - 1) * c.channels]));
    }
    return largest;
}

class EqualizerLiveChange : public EqualizerElement,
                            public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(EqualizerLiveChange, neverJumpsFurtherThanTheSignalItself) {
    constexpr int kBuffers = 80;
    constexpr guint kChangeAt = 40;
    const ChangeCase& change = GetParam();
    // Lives on the test's stack while the streaming thread uses it through a raw pointer. This
    // relies on `runPcmPipeline` returning only once the stream has ended.
    struct Probe {
        const ChangeCase* change;
        guint seen = 0;
    } probe{&change};
    const PcmCapture out = runPcmPipeline(
        sinePipeline(change.freq, kBuffers, std::string("tvxequalizer name=eq ") + change.before),
        [&](GstElement* pipeline) {
            GstElement* eq = gst_bin_get_by_name(GST_BIN(pipeline), "eq");
            GstPad* pad = gst_element_get_static_pad(eq, "sink");
            gst_pad_add_probe(
                pad, GST_PAD_PROBE_TYPE_BUFFER,
                [](GstPad* p, GstPadProbeInfo*, gpointer data) {
                    auto* pr = static_cast<Probe*>(data);
                    // The count is compared before it is incremented, so this fires once, on the
                    // 41st buffer, after 40 have passed. The probe runs before the element handles
                    // that buffer, which places the change at frame 40 * 1024 = 40960.
                    if (pr->seen++ == kChangeAt) {
                        g_object_set_property(G_OBJECT(GST_PAD_PARENT(p)), pr->change->property,
                                              &pr->change->value);
                    }
                    return GST_PAD_PROBE_OK;
                },
                &probe, nullptr);
            gst_object_unref(pad);
            gst_object_unref(eq);
        });
    ASSERT_EQ(out.frames(), std::size_t{kBuffers} * kFramesPerBuffer);
    const std::size_t change_frame = kChangeAt * kFramesPerBuffer;
    // With 81920 frames, the steady windows are [20480, 40960) before the change and [61440,
    // 81920) after it.
    const double steadyBefore = largestStep(out, change_frame / 2, change_frame);
    const double steadyAfter = largestStep(out, out.frames() - change_frame / 2, out.frames());
    // Covers [40896, 61440): it starts 64 frames early to include the step across the change
    // itself, and runs up to the later steady window so that a gradual transition is covered in
    // full.
    const double around = largestStep(out, change_frame - 64, out.frames() - change_frame / 2);
    // The louder of the two steady states sets the limit, because a cut starts loud and a boost
    // ends loud. The 1 % leaves room for sampling the sine at different phases.
    EXPECT_LE(around, std::max(steadyBefore, steadyAfter) * 1.01)
        << "before " << steadyBefore << ", after " << steadyAfter;
}

INSTANTIATE_TEST_SUITE_P(
    WhileASinePlays, EqualizerLiveChange,
    ::testing::Values(
        ChangeCase{"boostCentre", 1000, "enabled=true band4=0.5", "band4", doubleValue(15)},
        ChangeCase{"cutCentre", 1000, "enabled=true band4=12", "band4", doubleValue(-15)},
        ChangeCase{"boostNeighbour", 1000, "enabled=true band5=-6", "band3", doubleValue(9)},
        ChangeCase{"flattenNeighbour", 1000, "enabled=true band3=9 band5=-6", "band3",
                   doubleValue(0)},
        ChangeCase{"bassUpDown", 60, "enabled=true band0=15", "band0", doubleValue(-15)},
        ChangeCase{"switchOn", 600, "enabled=false band3=15", "enabled", booleanValue(true)},
        ChangeCase{"switchOff", 600, "enabled=true band3=15", "enabled", booleanValue(false)}),
    [](const auto& info) { return std::string(info.param.name); });

// Every band at +15 dB on a loud stream, as the sound card gets it: the element's float output
// goes through the conversion to 16-bit samples, where anything past full scale is clipped.
std::string loudThroughEveryBandBoosted(const std::string& wave, double volume) {
    std::string bands;
    for (int band = 0; band < EqualizerBands::kCount; ++band) {
        // The leading space separates each property from the one before, as the list is appended
        // directly after `enabled=true`.
        bands += " band" + std::to_string(band) + "=15";
    }
    std::ostringstream s;
    // `wave` carries complete source properties, such as `wave=pink-noise`, or `wave=sine`
    // together with a frequency.
    s << "audiotestsrc " << wave << " volume=" << volume << " samplesperbuffer=" << kFramesPerBuffer
      << " num-buffers=80 ! audio/x-raw,format=F32LE,layout=interleaved,rate=" << kRate
      << ",channels=2 ! tvxequalizer enabled=true" << bands
      << " ! audioconvert ! audio/x-raw,format=S16LE ! audioconvert"
      << " ! audio/x-raw,format=F32LE ! appsink name=sink";
    return s.str();
}

// 0.05 s: a whole number of periods of both test tones at 44100 Hz (60 Hz: 735 samples, 1 kHz:
// 44.1), so that a tone fitted over whole windows is exact.
constexpr std::size_t kWholePeriods = 2205;

// The last `frames` frames of channel 0.
std::vector<double> tail(const PcmCapture& c, std::size_t frames) {
    std::vector<double> x;
    // The subtraction is unsigned, so asking for more frames than were captured wraps round and
    // yields an empty vector. Callers must ask for no more than the capture holds.
    for (std::size_t i = c.frames() - frames; i < c.frames(); ++i) {
        x.push_back(c.samples[i * c.channels]);
    }
    return x;
}

// What is left of `x` beside a pure tone of `freq` (the best fitting sine of any level and
// phase), relative to the tone, in dB: distortion and noise.
double distortionDb(const std::vector<double>& x, double freq) {
    double sinSum = 0, cosSum = 0;
    for (std::size_t n = 0; n < x.size(); ++n) {
        const double phase = 2 * std::numbers::pi * freq * double(n) / kRate;
        sinSum += x[n] * std::sin(phase);
        cosSum += x[n] * std::cos(phase);
    }
    // Over whole periods sine and cosine are orthogonal and their squares average 1/2, hence the
    // factor 2. For x = 0.9 sin(phase), `sinSum` is 0.45 N, which gives a = 0.9 and b = 0.
    const double a = 2 * sinSum / double(x.size()), b = 2 * cosSum / double(x.size());
    double rest = 0, tone = 0;
    for (std::size_t n = 0; n < x.size(); ++n) {
        const double phase = 2 * std::numbers::pi * freq * double(n) / kRate;
        const double fitted = a * std::sin(phase) + b * std::cos(phase);
        rest += (x[n] - fitted) * (x[n] - fitted);
        tone += fitted * fitted;
    }
    // A ratio of energies, so the factor is 10 and not 20: -50 dB means a remainder of about 0.3 %
    // of the tone's amplitude.
    return 10 * std::log10(rest / tone);
}

std::size_t samplesAtFullScale(const std::vector<double>& x) {
    // Clipped 16-bit samples come back as about 0.99997 or -1.0, and the threshold catches both.
    return std::count_if(x.begin(), x.end(), [](double v) { return std::abs(v) >= 0.999; });
}

TEST_F(EqualizerElement, everyBandBoostedKeepsALoudToneBelowFullScaleAndUndistorted) {
    for (const double freq : {60.0, 1000.0}) {
        SCOPED_TRACE(freq);
        // A gain of +15 dB alone would lift the 0.5 peak to about 2.8, so the limiter has to act
        // throughout.
        const PcmCapture out = runPcmPipeline(
            loudThroughEveryBandBoosted("wave=sine freq=" + std::to_string(freq), 0.5));
        ASSERT_EQ(out.frames(), 80u * kFramesPerBuffer);
        const std::vector<double> settled = tail(out, 20 * kWholePeriods);  // the last second
        EXPECT_EQ(samplesAtFullScale(settled), 0u);
        EXPECT_LT(distortionDb(settled, freq), -50.0);
        const double peak = *std::max_element(settled.begin(), settled.end());
        // Together with the full-scale check this confines the positive peak to between 0.9 and
        // 0.999, so simply turning the sound far down does not pass.
        EXPECT_GT(peak, 0.9) << "the tone stays loud";
    }
}

TEST_F(EqualizerElement, everyBandBoostedKeepsLoudNoiseBelowFullScale) {
    const PcmCapture out = runPcmPipeline(loudThroughEveryBandBoosted("wave=pink-noise", 0.5));
    // Takes the whole capture, including the onset, so the limiter must hold from the first frame.
    // Noise has no tone to fit, so distortion is not measured.
    const std::vector<double> all = tail(out, out.frames());
    EXPECT_EQ(samplesAtFullScale(all), 0u);
}

}  // namespace
