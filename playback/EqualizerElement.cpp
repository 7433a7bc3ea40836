#include "playback/EqualizerElement.h"

#include <gst/audio/audio.h>
#include <gst/audio/gstaudiofilter.h>
#include <gst/base/gstbasetransform.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <string>
#include <vector>

namespace {

struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

    bool isIdentity() const { return b0 == 1 && b1 == 0 && b2 == 0 && a1 == 0 && a2 == 0; }
};

// Direct form I memory: past inputs and outputs. Unlike the transposed forms it does not depend on
// the coefficients, so new coefficients can take over mid-stream without a discontinuity.
struct BiquadMemory {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

using BandCoefficients = std::array<Biquad, EqualizerBands::kCount>;

Biquad peakingBiquad(double centreHz, double gainDb, double sampleRate) {
    if (gainDb == 0.0 || sampleRate <= 0 || centreHz >= sampleRate / 2) {
        return {};
    }
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2 * std::numbers::pi * centreHz / sampleRate;
    const double alpha =
        std::sin(w0) *
        std::sinh(std::numbers::ln2 / 2 * EqualizerBands::kBandwidthOctaves * w0 / std::sin(w0));
    const double a0 = 1 + alpha / a;
    return {(1 + alpha * a) / a0, -2 * std::cos(w0) / a0, (1 - alpha * a) / a0,
            -2 * std::cos(w0) / a0, (1 - alpha / a) / a0};
}

// Gains glide to a new value instead of jumping: an abrupt change of a biquad's coefficients
// excites a transient that is heard as a click when the band is off the signal's frequency.
// 30 dB take 50 ms; coefficients are recomputed every kGlideBlock frames while a band moves.
constexpr double kGlideDbPerSecond = 600.0;
constexpr std::size_t kGlideBlock = 64;

// Boosted bands can carry a loud stream past full scale, where the output clips (every band at
// +15 dB adds up to about +20 dB). A peak limiter after the bands keeps the samples within
// kCeiling instead: a frame that would pass it lowers the gain, the same for all channels, to just
// what keeps it under; the gain holds for kHoldSeconds (longer than a period of the deepest bass,
// so a steady tone sees a steady gain and stays undistorted), then returns smoothly. Sound that
// stays below the ceiling passes at the exact band gains.
class PeakLimiter {
public:
    static constexpr double kCeiling = 0.98;
    static constexpr double kHoldSeconds = 0.05;
    static constexpr double kReleaseSeconds = 0.2;

    void setRate(int rate) {
        holdFrames_ = static_cast<std::size_t>(kHoldSeconds * rate);
        release_ = std::exp(-1.0 / (kReleaseSeconds * rate));
    }
    bool idle() const { return gain_ == 1.0; }

    void apply(float* samples, std::size_t frames, int channels) {
        for (std::size_t i = 0; i < frames; ++i, samples += channels) {
            const double allowed = allowedGain(samples, channels);
            if (allowed <= gain_) {
                gain_ = allowed;
                holdLeft_ = holdFrames_;
            } else if (holdLeft_ > 0) {
                --holdLeft_;
            } else {
                gain_ = allowed - (allowed - gain_) * release_;
                gain_ = gain_ > 1.0 - 1e-6 ? 1.0 : gain_;
            }
            if (gain_ != 1.0) {
                for (int ch = 0; ch < channels; ++ch) {
                    samples[ch] = static_cast<float>(samples[ch] * gain_);
                }
            }
        }
    }

private:
    static double allowedGain(const float* frame, int channels) {
        double peak = 0;
        for (int ch = 0; ch < channels; ++ch) {
            peak = std::max(peak, std::abs(double(frame[ch])));
        }
        return peak > kCeiling ? kCeiling / peak : 1.0;
    }

    double gain_ = 1.0;
    std::size_t holdLeft_ = 0;
    std::size_t holdFrames_ = 0;
    double release_ = 0;
};

// Everything the element keeps beside its GObject part. Fields marked "lock" are guarded by the
// object lock (written by the application, read by the streaming thread); the rest belong to the
// streaming thread.
struct EqualizerState {
    bool enabled = false;                                 // lock
    std::array<double, EqualizerBands::kCount> gainDb{};  // lock

    int sampleRate = 0;

    std::array<double, EqualizerBands::kCount> targetDb{};   // gainDb, or 0 while disabled
    std::array<double, EqualizerBands::kCount> currentDb{};  // what the filters apply now
    BandCoefficients coefficients;
    int channels = 0;
    std::vector<std::array<BiquadMemory, EqualizerBands::kCount>> memory;  // per channel
    PeakLimiter limiter;

    void takeSettingsLocked() {
        for (int band = 0; band < EqualizerBands::kCount; ++band) {
            targetDb[band] = enabled ? gainDb[band] : 0.0;
        }
    }
    // True while any band is, or is moving to, something other than flat, and while the limiter
    // still holds the gain down after the bands went flat (so its gain returns smoothly).
    bool needsFiltering() const {
        for (int band = 0; band < EqualizerBands::kCount; ++band) {
            if (currentDb[band] != 0.0 || targetDb[band] != 0.0) {
                return true;
            }
        }
        return !limiter.idle();
    }
    void recompute(int band) {
        coefficients[band] =
            peakingBiquad(EqualizerBands::kCentreHz[band], currentDb[band], sampleRate);
    }
    void recomputeAll() {
        for (int band = 0; band < EqualizerBands::kCount; ++band) {
            recompute(band);
        }
    }
    void glide(std::size_t frames) {
        const double maxStep = kGlideDbPerSecond * static_cast<double>(frames) / sampleRate;
        for (int band = 0; band < EqualizerBands::kCount; ++band) {
            const double diff = targetDb[band] - currentDb[band];
            if (diff != 0.0) {
                currentDb[band] += std::clamp(diff, -maxStep, maxStep);
                recompute(band);
            }
        }
    }
};

// What a flat band's filter would leave in its memory after passing `frames` samples of one
// channel unchanged: a flat band is skipped (most sliders of a preset sit at zero), yet it resumes
// from the same state as if it had filtered once it moves.
void passThroughBand(BiquadMemory& m, const float* channelSamples, std::size_t frames,
                     int channels) {
    const double last = channelSamples[(frames - 1) * channels];
    const double beforeLast = frames >= 2 ? channelSamples[(frames - 2) * channels] : m.x1;
    const double outputBeforeLast = frames >= 2 ? beforeLast : m.y1;
    m = {last, beforeLast, last, outputBeforeLast};
}

void filterBlock(EqualizerState& s, float* samples, std::size_t frames) {
    const int channels = s.channels;
    for (int ch = 0; ch < channels; ++ch) {
        auto& bands = s.memory[ch];
        for (int band = 0; band < EqualizerBands::kCount; ++band) {
            const Biquad& c = s.coefficients[band];
            if (c.isIdentity()) {
                passThroughBand(bands[band], samples + ch, frames, channels);
                continue;
            }
            BiquadMemory m = bands[band];
            float* p = samples + ch;
            for (std::size_t i = 0; i < frames; ++i, p += channels) {
                const double x = *p;
                const double y = c.b0 * x + c.b1 * m.x1 + c.b2 * m.x2 - c.a1 * m.y1 - c.a2 * m.y2;
                m.x2 = m.x1;
                m.x1 = x;
                m.y2 = m.y1;
                m.y1 = y;
                *p = static_cast<float>(y);
            }
            bands[band] = m;
        }
    }
}

void filterFrames(EqualizerState& s, float* samples, std::size_t frames) {
    for (std::size_t done = 0; done < frames; done += kGlideBlock) {
        const std::size_t block = std::min(kGlideBlock, frames - done);
        s.glide(block);
        filterBlock(s, samples + done * s.channels, block);
    }
    s.limiter.apply(samples, frames, s.channels);
}

// While passing through, every band acts as the identity filter; keeping its memory equal to the
// last two samples means filtering resumes from a consistent state (no click when switched on).
void rememberLastFrames(EqualizerState& s, const float* samples, std::size_t frames) {
    if (frames < 2) {
        return;
    }
    for (int ch = 0; ch < s.channels; ++ch) {
        const double last = samples[(frames - 1) * s.channels + ch];
        const double beforeLast = samples[(frames - 2) * s.channels + ch];
        for (auto& m : s.memory[ch]) {
            m = {last, beforeLast, last, beforeLast};
        }
    }
}

}  // namespace

G_BEGIN_DECLS
#define TVX_TYPE_EQUALIZER (tvx_equalizer_get_type())
G_DECLARE_FINAL_TYPE(TvxEqualizer, tvx_equalizer, TVX, EQUALIZER, GstAudioFilter)
G_END_DECLS

struct _TvxEqualizer {
    GstAudioFilter parent;
    EqualizerState* state;
};

G_DEFINE_TYPE(TvxEqualizer, tvx_equalizer, GST_TYPE_AUDIO_FILTER)

namespace {

enum : guint { PROP_0, PROP_ENABLED, PROP_BAND0 };

void setProperty(GObject* object, guint id, const GValue* value, GParamSpec* pspec) {
    auto* self = TVX_EQUALIZER(object);
    EqualizerState& s = *self->state;
    GST_OBJECT_LOCK(self);
    if (id == PROP_ENABLED) {
        s.enabled = g_value_get_boolean(value);
    } else if (id >= PROP_BAND0 && id < PROP_BAND0 + EqualizerBands::kCount) {
        s.gainDb[id - PROP_BAND0] = g_value_get_double(value);
    } else {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
    }
    GST_OBJECT_UNLOCK(self);
}

void getProperty(GObject* object, guint id, GValue* value, GParamSpec* pspec) {
    auto* self = TVX_EQUALIZER(object);
    const EqualizerState& s = *self->state;
    GST_OBJECT_LOCK(self);
    if (id == PROP_ENABLED) {
        g_value_set_boolean(value, s.enabled);
    } else if (id >= PROP_BAND0 && id < PROP_BAND0 + EqualizerBands::kCount) {
        g_value_set_double(value, s.gainDb[id - PROP_BAND0]);
    } else {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
    }
    GST_OBJECT_UNLOCK(self);
}

// Runs on the streaming thread when the caps are set: size the memory for the channel count.
gboolean setup(GstAudioFilter* filter, const GstAudioInfo* info) {
    auto* self = TVX_EQUALIZER(filter);
    EqualizerState& s = *self->state;
    s.channels = GST_AUDIO_INFO_CHANNELS(info);
    s.memory.assign(s.channels, {});
    s.sampleRate = GST_AUDIO_INFO_RATE(info);
    s.limiter.setRate(s.sampleRate);
    s.recomputeAll();
    return TRUE;
}

// Runs on the streaming thread for every buffer. The passthrough flag is only changed here, so the
// buffer was made writable exactly when the flag was off while it was prepared.
GstFlowReturn transformInPlace(GstBaseTransform* trans, GstBuffer* buffer) {
    auto* self = TVX_EQUALIZER(trans);
    EqualizerState& s = *self->state;
    const bool bufferWritable = !gst_base_transform_is_passthrough(trans);

    GST_OBJECT_LOCK(self);
    s.takeSettingsLocked();
    GST_OBJECT_UNLOCK(self);
    const bool filtering = s.needsFiltering();

    if (s.channels > 0) {
        GstMapInfo map;
        const auto mode = bufferWritable ? GST_MAP_READWRITE : GST_MAP_READ;
        if (!gst_buffer_map(buffer, &map, mode)) {
            return GST_FLOW_ERROR;
        }
        const std::size_t frames = map.size / (sizeof(float) * s.channels);
        auto* samples = reinterpret_cast<float*>(map.data);
        if (bufferWritable && filtering) {
            filterFrames(s, samples, frames);
        } else {
            rememberLastFrames(s, samples, frames);
        }
        gst_buffer_unmap(buffer, &map);
    }
    if (filtering == !bufferWritable) {
        gst_base_transform_set_passthrough(trans, !filtering);
    }
    return GST_FLOW_OK;
}

void finalize(GObject* object) {
    delete TVX_EQUALIZER(object)->state;
    G_OBJECT_CLASS(tvx_equalizer_parent_class)->finalize(object);
}

void installProperties(GObjectClass* objectClass) {
    g_object_class_install_property(
        objectClass, PROP_ENABLED,
        g_param_spec_boolean("enabled", "Enabled", "Apply the band gains", FALSE,
                             GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
    for (int band = 0; band < EqualizerBands::kCount; ++band) {
        const gchar* name = g_intern_string(("band" + std::to_string(band)).c_str());
        g_object_class_install_property(
            objectClass, PROP_BAND0 + band,
            g_param_spec_double(name, name, "Gain of the band in dB", -EqualizerBands::kMaxGainDb,
                                EqualizerBands::kMaxGainDb, 0.0,
                                GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
    }
}

}  // namespace

static void tvx_equalizer_class_init(TvxEqualizerClass* klass) {
    auto* objectClass = G_OBJECT_CLASS(klass);
    objectClass->set_property = setProperty;
    objectClass->get_property = getProperty;
    objectClass->finalize = finalize;
    installProperties(objectClass);

    auto* elementClass = GST_ELEMENT_CLASS(klass);
    gst_element_class_set_static_metadata(elementClass, "Tunavox equalizer", "Filter/Effect/Audio",
                                          "Ten-band peaking equalizer", "Tunavox");
    GstCaps* caps = gst_caps_from_string(
        "audio/x-raw, format=(string)F32LE, layout=(string)interleaved, "
        "rate=(int)[1, MAX], channels=(int)[1, MAX]");
    gst_audio_filter_class_add_pad_templates(GST_AUDIO_FILTER_CLASS(klass), caps);
    gst_caps_unref(caps);

    auto* transformClass = GST_BASE_TRANSFORM_CLASS(klass);
    transformClass->transform_ip = transformInPlace;
    transformClass->transform_ip_on_passthrough = TRUE;
    GST_AUDIO_FILTER_CLASS(klass)->setup = setup;
}

static void tvx_equalizer_init(TvxEqualizer* self) {
    self->state = new EqualizerState;
    gst_base_transform_set_in_place(GST_BASE_TRANSFORM(self), TRUE);
    gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(self), TRUE);
}

void registerEqualizerElement() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!gst_is_initialized()) {
            gst_init(nullptr, nullptr);
        }
        gst_element_register(nullptr, "tvxequalizer", GST_RANK_NONE, TVX_TYPE_EQUALIZER);
    });
}
