#pragma once

// Where the spectrum display gets its data: the playback engine implements it for its current
// stream. Called on the user-interface thread.
class SpectrumSource {
public:
    virtual ~SpectrumSource() = default;
    // A stream exists (opened, whether or not it plays).
    virtual bool hasStream() const = 0;
    // The stream is playing (not paused, stopped or stalled).
    virtual bool isPlaying() const = 0;
    // Fills `out` with the 128 FFT magnitudes of the sound playing now; false when none is known.
    virtual bool getFFT(float* out128) = 0;
};
