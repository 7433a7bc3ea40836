#pragma once

// Internal to playback/ (included by .cpp files only).

#include <gst/gst.h>

// Choices that keep a playing stream cheap: a radio plays for hours, so what runs per buffer and
// how often the threads wake up decide the processor time it costs.
struct PlaybackTuning {
    // MP3 is decoded by mpg123: it hands out the 32-bit float samples the equalizer and the tap
    // work in, so the conversion in front of them passes buffers through, and it decodes a frame
    // with less work than libav's decoders, which GStreamer would otherwise pick. Call once
    // GStreamer is initialised; does nothing where mpg123 is not installed.
    static void preferMpg123();

    // Every audio output added to `pipeline` keeps kSinkBufferUs of sound. The sound server asks
    // for more whenever a part of that buffer has played, so a longer buffer wakes the output
    // threads less often; volume changes, which act in front of the output, are heard after at
    // most this time. Pause and Stop act on the output itself and stay immediate.
    static void tuneOutputs(GstElement* pipeline);

    static constexpr gint64 kSinkBufferUs = 300'000;
};
