/*
 * Runs short GStreamer pipelines that feed a generated sine through the equalizer element and
 * inspects the captured samples. Steady gain is measured as RMS level against the known input,
 * passthrough by exact comparison with a run through `identity`, and live changes by the largest
 * step between neighbouring samples. The element type must be registered before a pipeline names
 * it, which the base fixture does for the suites built on it.
 */
#include "PcmPipeline.h"
#include "playback/EqualizerElement.h"

#include <gst/base/gstbasetransform.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace {

constexpr int kRate = 44100;
constexpr int kFramesPerBuffer = 1024;
// At the full +15 dB the peak grows about 5.6 times, to roughly 1.4. The float format carries
// values above 1.0, so the boost is measured without clipping.
constexpr double kAmplitude = 0.25;

std::string sinePipeline(double freq, int buffers, const std::string& equalizer, int rate = kRate,
                         int channels = 2) {
    std::ostringstream s;
    // The caps filter makes the source itself produce interleaved 32-bit floats, so no converter
    // stands between it and the equalizer to alter the samples.
    s << "audiotestsrc wave=sine freq=" << freq << " volume=" << kAmplitude
      << " samplesperbuffer=" << kFramesPerBuffer << " num-buffers=" << buffers
      << " ! audio/x-raw,format=F32LE,layout=interleaved,rate=" << rate << ",channels=" << channels
      << " ! " << equalizer << " ! appsink name=sink";
    return s.str();
}

// Level of the last half of one channel relative to the sine fed in, in dB.
double gainDb(const PcmCapture& capture, int channel) {
    // The first half is skipped so that the filter's start-up transient does not count. With no
    // frames at all the result is NaN, which EXPECT_NEAR rejects.
    const std::size_t frames = capture.frames();
    double sum = 0;
    for (std::size_t i = frames / 2; i < frames; ++i) {
        // Samples are interleaved: in stereo, channel 1 of frame 10 is sample 21.
        const double s = capture.samples[i * capture.channels + channel];
        sum += s * s;
    }
    const double rms = std::sqrt(sum / (frames - frames / 2));
    // A sine of peak 0.25 has an RMS of 0.25/√2, about 0.177. An output RMS of 0.0444 is about a
    // quarter of that and gives -12 dB.
    return 20 * std::log10(rms / (kAmplitude / std::sqrt(2.0)));
}

class EqualizerElement : public ::testing::Test {
protected:
    // Derived suites inherit this, so it runs once for each suite, ahead of its first test, and
    // can run several times in one process.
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
    const double expectedDb = 15.0 - position;
    const std::string eq =
        "tvxequalizer enabled=true band" + std::to_string(band) + "=" + std::to_string(expectedDb);
    const PcmCapture out = runPcmPipeline(sinePipeline(EqualizerBands::kCentreHz[band], 60, eq));
    // A full count of 61440 frames, about 1.4 seconds, shows that the element dropped and added
    // nothing before the level is judged.
    ASSERT_EQ(out.frames(), 60u * kFramesPerBuffer);
    EXPECT_NEAR(gainDb(out, 0), expectedDb, 0.5);
    EXPECT_NEAR(gainDb(out, 1), expectedDb, 0.5);
}

std::vector<BandCase> allBandsAtBothEndsAndFlat() {
    std::vector<BandCase> cases;
    for (int band = 0; band < EqualizerBands::kCount; ++band) {
        // Position 0 is +15 dB, 15 is flat and 30 is -15 dB.
        for (int position : {0, 15, 30}) {
            cases.push_back({band, position});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryBand, EqualizerBandGain,
                         ::testing::ValuesIn(allBandsAtBothEndsAndFlat()), [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, hence
                             // "band4_position30".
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
    // Checked first because the loop below indexes the samples by the expected channel count.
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
    // The limit is tighter than the 0.5 dB used for boosted bands, because here the tone must come
    // through at its own level.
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
    // The callback takes a reference to the element, which keeps it alive after the pipeline has
    // finished so that its passthrough state can still be read.
    const PcmCapture out = runPcmPipeline(
        sinePipeline(440, 20, std::string("tvxequalizer name=eq ") + GetParam().properties),
        [&](GstElement* pipeline) { equalizer = gst_bin_get_by_name(GST_BIN(pipeline), "eq"); });
    ASSERT_NE(equalizer, nullptr);
    // EXPECT and not ASSERT, so that a failure still reaches the unref below.
    EXPECT_TRUE(gst_base_transform_is_passthrough(GST_BASE_TRANSFORM(equalizer)));
    gst_object_unref(equalizer);
    // Exact equality is fair because both runs generate the same sine; even a filter with unity
    // gain could change the last bits.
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
    // Holds a plain double or boolean and owns no memory, so copying the struct is enough and no
    // g_value_unset is needed.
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

// Looks at the first channel only. The range is half open and both samples of a pair lie inside
// it, so fewer than two frames give 0; `toFrame` must not exceed the captured frames.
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

// A click is a step larger than the sine makes by itself: at 1 kHz and peak 0.25 that is about
// 0.036 per sample, scaled by the gain. The transition may therefore be as steep as the louder
// steady state, but no steeper.
TEST_P(EqualizerLiveChange, neverJumpsFurtherThanTheSignalItself) {
    constexpr int kBuffers = 80;
    constexpr guint kChangeAt = 40;
    const ChangeCase& change = GetParam();
    // Lives on the test's stack and is handed to the pad probe by address, so it must outlast the
    // pipeline run, which ends before this function does.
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
                    // The count is compared before it is raised, so the property changes when the
                    // 41st buffer arrives, after 40 * 1024 = 40960 frames. The probe runs in the
                    // streaming thread ahead of the element, which ties the change to that exact
                    // buffer.
                    if (pr->seen++ == kChangeAt) {
                        g_object_set_property(G_OBJECT(GST_PAD_PARENT(p)), pr->change->property,
                                              &pr->change->value);
                    }
                    return GST_PAD_PROBE_OK;
                },
                &probe, nullptr);
            // Both getters returned a new reference. The probe stays on the pad after these are
            // dropped.
            gst_object_unref(pad);
            gst_object_unref(eq);
        });
    ASSERT_EQ(out.frames(), std::size_t{kBuffers} * kFramesPerBuffer);
    const std::size_t change_frame = kChangeAt * kFramesPerBuffer;
    // With 81920 frames in all, the steady parts are 20480 to 40960 and 61440 to 81920. The part
    // under test runs from 40896, 64 frames before the change, to 61440, so it covers the whole
    // transition.
    const double steadyBefore = largestStep(out, change_frame / 2, change_frame);
    const double steadyAfter = largestStep(out, out.frames() - change_frame / 2, out.frames());
    const double around = largestStep(out, change_frame - 64, out.frames() - change_frame / 2);
    EXPECT_LE(around, std::max(steadyBefore, steadyAfter) * 1.01)
        << "before " << steadyBefore << ", after " << steadyAfter;
}

// In the gain cases some band is non-zero both before and after the change, so the filter has work
// on both sides. The two switch cases cross between filtering and the disabled state, which hands
// samples on untouched.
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

}  // namespace
