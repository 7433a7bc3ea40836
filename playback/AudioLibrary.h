#pragma once

#include "playback/PlayerCodes.h"
#include "playback/ShiftPosition.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class PcmListener;

// The one boundary between the engine and the sound system (GStreamer underneath; nothing of it
// shows here). It holds at most one stream at a time; a stream is named by a handle that is never
// reused, so a call with the handle of a freed stream changes nothing.
//
// Opening blocks until the stream is created (connected and its data flowing) or has failed;
// afterwards the stream fills its network buffer while paused, and the engine decides when to
// play. Bus messages are handled on a private GLib thread of this object, so nothing here needs
// the Qt event loop; the end and title callbacks run on that thread.
//
// A failed opening's error number is one of EngineError (playback/PlayerCodes.h).
class AudioLibrary {
public:
    using StreamHandle = std::uint32_t;
    using EndCallback = std::function<void()>;
    using TitleCallback = std::function<void()>;
    using WaitCallback = std::function<void(int percent)>;
    using Cancelled = std::function<bool()>;
    // Told on a thread of the live buffer a few times a second while a buffered station plays.
    using ShiftListener = std::function<void(const ShiftPosition&)>;

    // Sets what the sound library reads from the process's environment. A program calls it first
    // thing, before any other thread runs (setting the environment while another thread reads it
    // can crash that thread); the constructor calls it again, which then changes nothing.
    static void prepareEnvironment();

    AudioLibrary();
    ~AudioLibrary();
    AudioLibrary(const AudioLibrary&) = delete;
    AudioLibrary& operator=(const AudioLibrary&) = delete;

    // True when an output device accepts a connection now (the default sink, or the chosen one).
    bool canOpenOutput() const;

    // Output device names in the sound server's order; empty without a sound server.
    QStringList devices() const;
    // Later openings use device `index` of devices(); -1 (or an index that does not exist) means
    // the default output. Returns false when the index does not exist.
    bool selectDevice(int index);
    int selectedDevice() const;

    // Settings read at every opening.
    void setProxy(const QByteArray& proxyText);  // "[login:password@][host:port]"
    void setUserAgent(const QByteArray& agent);
    void setNetworkBufferMs(int milliseconds);
    // A network station keeps the last `minutes` of its stream (0: none) in the file `path`,
    // removed when another station opens and when this object ends.
    void setLiveBuffer(int minutes, const QString& path);
    // HTTPS servers are checked against the authorities in this file instead of the system's
    // (a test's own authority); empty means the system's.
    void setCertificateAuthorities(const QByteArray& caFile);
    QByteArray certificateAuthorities() const;

    // Creates a stream for `url` (playlists followed), frees the previous one. Returns the new
    // handle, or 0 with lastErrorCode()/lastErrorMessage() set. While it waits for the stream,
    // `cancelled` is asked every few milliseconds; once it answers true the new stream is freed
    // (its connection closes) and the opening fails with EngineError::Cancelled.
    StreamHandle open(const QByteArray& url, const Cancelled& cancelled = {});
    int lastErrorCode() const;
    QString lastErrorMessage() const;

    // Share of the network buffer filled, 0..100; -1 when the stream reports no buffering (a
    // local file) or the handle is not current.
    int bufferedPercent(StreamHandle h) const;
    // Waits at most `timeoutMs` until the percentage differs from `known` or the stream ends.
    int waitBufferedChange(StreamHandle h, int known, int timeoutMs) const;
    // The stream ended (server closed, download over, error) or is no longer current.
    bool downloadOver(StreamHandle h) const;

    // Stream time (ns) of the sample being heard now, in the time base of the `streamTimeNs` the
    // PcmListener receives; -1 when unknown or the handle is not current.
    std::int64_t playingStreamTimeNs(StreamHandle h) const;

    // The last title tag of the stream; `hasTitle` false when none arrived yet.
    QString currentTitle(StreamHandle h, bool* hasTitle) const;
    // A stream with ICY metadata sends its first title after the first metadata interval of
    // audio. Waits at most `timeoutMs` until the first title is known or known to be missing
    // (first interval passed without one, no ICY metadata, stream ended or gone); returns true
    // when it is decided.
    bool waitFirstTitle(StreamHandle h, int timeoutMs) const;
    // Registered per stream; replaced by the next registration and dropped when it is freed.
    void setTitleCallback(StreamHandle h, TitleCallback cb);
    void setEndCallback(StreamHandle h, EndCallback cb);
    // A playing stream that ran dry waits for its buffer: told each percentage while it waits,
    // then 100 when the sound goes on (on the bus thread).
    void setWaitCallback(StreamHandle h, WaitCallback cb);

    void play(StreamHandle h);
    void pause(StreamHandle h);
    void stop(StreamHandle h);  // drops the connection; play() connects again
    void free(StreamHandle h);
    bool isActive(StreamHandle h) const;  // playing (not paused, stopped, ended or freed)
    bool isOpen(StreamHandle h) const;    // playing or paused (not stopped, ended or freed)

    // Time-shift of a station played through the live buffer (nothing for any other stream):
    // where the listener stands, and jumps within what the buffer keeps: by a span from where
    // the sound goes on, to a place from the oldest byte kept, to live. A jump takes effect
    // after what the pipeline holds already (about a second). The listener is given to the
    // stations opened from now on.
    void setShiftListener(ShiftListener listener);
    ShiftPosition shiftPosition(StreamHandle h) const;
    void shiftBy(StreamHandle h, std::chrono::milliseconds by);
    void shiftTo(StreamHandle h, std::chrono::milliseconds position);
    void shiftToLive(StreamHandle h);
    void setVolume(StreamHandle h, double linear);

    // Ten-band equalizer on the stream: off by default on every new stream.
    void setEqualizerEnabled(StreamHandle h, bool on);
    void setEqualizerGain(StreamHandle h, int band, double gainDb);
    double equalizerGain(StreamHandle h, int band) const;

    // The tap after the equalizer; may be null. The listener must outlive its registration.
    void setPcmListener(PcmListener* listener);

    // A recording read from the live buffer of the station playing now, into `listener`, which
    // gets the sound and title tags as from the tap, from the start of the song heard now: its
    // title change, which the buffer must still hold. It follows what plays and ends (its
    // stream end told) when stopped, when the station changes and at the end. False when the
    // station plays without the buffer or the change is not kept. `failed` runs on a thread of
    // the recording. Any thread.
    bool recordFromBuffer(PcmListener& listener,
                          std::function<void(const QString& message)> failed);
    void stopRecordingFromBuffer();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
