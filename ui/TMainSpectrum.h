#pragma once

#include "playback/SpectrumSource.h"

// The spectrum display's view of the global playback engine: whether a stream exists and plays.
// The engine does not hand out FFT data yet, so the bars stay down until it does.
class TMainSpectrum : public SpectrumSource {
public:
    bool hasStream() const override;
    bool isPlaying() const override;
    bool getFFT(float* out128) override;
};
