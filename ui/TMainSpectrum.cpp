/*
 * Answers the display's questions by asking the global Multimedia afresh each time; without an
 * engine both answers are false.
 */
#include "ui/TMainSpectrum.h"

#include "playback/TMultimedia.h"

bool TMainSpectrum::hasStream() const {
    return Multimedia != nullptr && Multimedia->Stream.load() != 0;
}

bool TMainSpectrum::isPlaying() const {
    return Multimedia != nullptr && Multimedia->isPlaying();
}

// Returns false and leaves the buffer unwritten, so callers must not read it.
bool TMainSpectrum::getFFT(float* /*out128*/) {
    return false;
}
