#pragma once

#include <array>

// The program's ten-band equalizer as a GStreamer element named "tvxequalizer", registered inside
// the program (no plug-in file). It filters interleaved 32-bit float audio of any rate and channel
// count with ten peaking biquads (RBJ audio-EQ cookbook) at the centres below, 0.45 octave wide;
// bands at or above the Nyquist frequency are left out.
//
// Properties: "enabled" (boolean, default false) and "band0" .. "band9" (double, gain in dB from
// -15 to +15, default 0). A gain change takes effect at the next buffer while the filter memory
// is kept, so moving a slider never clicks. While disabled, or with every band flat, the element
// passes buffers through untouched. While it filters, a peak limiter after the bands keeps the
// samples below full scale, so that large boosts of a loud stream never clip.
namespace EqualizerBands {
inline constexpr int kCount = 10;
inline constexpr std::array<double, kCount> kCentreHz = {60,   170,  310,   600,   1000,
                                                         3000, 6000, 12000, 14000, 16000};
inline constexpr double kBandwidthOctaves = 0.45;
inline constexpr double kMaxGainDb = 15.0;
}  // namespace EqualizerBands

// Registers "tvxequalizer" with GStreamer (initialising GStreamer if that has not happened yet).
// Safe to call from any thread, any number of times.
void registerEqualizerElement();
