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
#include <optional>

class BufferFeeder;
class BufferRecording;
class PcmListener;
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

    // Records from the buffer into `listener` (see BufferRecording), from the title change of the
    // song heard now. A recording already running ends first. False when the buffer holds no
    // such change (or the recording cannot start); `failed` runs on a thread of the recording
    // when it fails later. Any thread.
    bool startRecording(PcmListener& listener, std::function<void(const QString&)> failed);
    // Ends the recording at the byte the pipeline takes now, with all before it written.
    void stopRecording();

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
    // The byte the playing pipeline takes next (what its source holds is not taken); the last one
    // known while it has none.
    std::uint64_t takenOffset();
    void noteTaken();  // caller holds mutex_
    // `offset` moved on to the next byte where the playing feeder puts a metadata block, so that
    // the recording's title tags fall where the player's do.
    std::uint64_t framedLikeThePlayer(std::uint64_t offset);

    LiveBuffer buffer_;
    StreamReceiver receiver_;
    ShiftListener listener_;
    std::mutex mutex_;  // guards feeder_, bufferMs_, taken_ and playing_
    std::unique_ptr<BufferFeeder> feeder_;
    int bufferMs_ = 6000;
    std::uint64_t taken_ = 0;
    bool playing_ = false;
    std::mutex recordingMutex_;  // guards recording_; never held with mutex_ by the same call
    std::unique_ptr<BufferRecording> recording_;
};
