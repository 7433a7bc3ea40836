#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// Receives what the permanent tap after the equalizer sees: every PCM buffer (interleaved 32-bit
// float) and, in order with it, every title tag. Runs on the streaming thread: copy and return
// quickly, never block on the UI thread.
class PcmListener {
public:
    virtual ~PcmListener() = default;
    // A new stream (or a new format) starts; later buffers have this layout.
    virtual void onFormat(int sampleRate, int channels) = 0;
    // `streamTimeNs`: stream time of the first frame (the same clock as the playback position
    // the audio library reports), or -1 when unknown.
    virtual void onPcm(const float* samples, std::size_t frames, std::int64_t streamTimeNs) = 0;
    // A title tag arrived between the buffer before and the buffer after it.
    virtual void onTitleTag(const QString& title) = 0;
    // The stream ended or was freed: no more buffers for it.
    virtual void onStreamEnd() = 0;
};
