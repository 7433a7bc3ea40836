#pragma once

// Internal to playback/ (included by .cpp files only).

#include "playback/LiveBuffer.h"
#include "playback/ShiftPosition.h"
#include "playback/StreamReceiver.h"

#include <QByteArray>
#include <QString>

#include <gst/gst.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

class BufferFeeder;
class SourceSetup;

// One station played through the live buffer: its receiver writes the stream into the buffer
// file and the pipeline reads it back through an app source ("appsrc://"). It lives from the
// opening of the station until another station opens or the library ends, across every pipeline
// made for it (playbin3, then playbin for a chained Ogg stream), which must be stopped before it.
class LiveStation {
public:
    static constexpr const char* kUri = "appsrc://";
    // Told on the feeder's thread a few times a second while a pipeline plays the buffer.
    using ShiftListener = std::function<void(const ShiftPosition&)>;

    // `path` of the buffer file, `minutes` kept (more than 0).
    LiveStation(QByteArray url, const QString& path, int minutes, SourceSetup& setup,
                ShiftListener listener = {});
    ~LiveStation();
    LiveStation(const LiveStation&) = delete;
    LiveStation& operator=(const LiveStation&) = delete;

    // Connects and waits until the receiver knows what the address serves; true for sound that
    // the buffer keeps. Asks `cancelled` every few milliseconds; gives up after `limit`.
    bool receivesSound(const std::function<bool()>& cancelled, std::chrono::milliseconds limit);

    // Makes `playbin` read the buffer; a network buffer of `bufferMs` of sound is the share
    // the pipeline's buffering percentage reports.
    void connect(GstElement* playbin, int bufferMs);
    // The pipeline stopped (state NULL): its feeder ends.
    void pipelineGone();
    // Stop ends receiving; Play after it receives again and plays from the newest data.
    void stopReceiving();
    void resumeReceiving();

    // Time-shift (the feeder's TimeShift): whether the engine wants the sound playing, where the
    // listener stands, and the jumps. A pause keeps receiving; Play goes on where it paused.
    void setPlaying(bool playing);
    ShiftPosition where();
    void shiftBy(std::chrono::milliseconds by);
    void shiftTo(std::chrono::milliseconds position);
    void shiftToLive();

private:
    // Runs on the thread that starts the pipeline's source.
    static void onSourceSetup(GstElement*, GstElement* source, gpointer self);
    void feed(GstElement* source);

    LiveBuffer buffer_;
    StreamReceiver receiver_;
    ShiftListener listener_;
    std::mutex mutex_;  // guards feeder_, bufferMs_ and playing_
    std::unique_ptr<BufferFeeder> feeder_;
    int bufferMs_ = 6000;
    bool playing_ = false;
};
