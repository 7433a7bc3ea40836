#pragma once

#include "playback/AudioLibrary.h"
#include "playback/PlayerModel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace platform {
class HttpClient;
}

// Set by every play request and by Stop; ends the opening that is still running.
extern std::atomic<bool> abortOpening;

// The playback engine: the one object through which the program produces sound. It opens one
// stream at a time on a short-lived worker thread, fills the network buffer while reporting
// progress, publishes the stream's titles, applies volume and equalizer, starts an armed
// recording and plays; a stream that ends is reopened every three seconds until it can be
// created again.
//
// What it does is kept in its player model (model()), which the workers update as they go and
// never wait on: the windows follow the model on the UI thread. The proxy text holds a password:
// it is never logged or shown.
//
// Without any output device (no sound server), streams still open and play into a silent sink,
// so titles and recording keep working; start-up has reported "Media - initialize device".
class TMultimedia {
public:
    struct RecordingHooks {
        std::function<void(bool slicetrack)> start;  // starts a new file on the current stream
        std::function<void()> stop;                  // closes the running file
    };

    TMultimedia();  // initialises the audio output (the start-up steps)
    ~TMultimedia();
    // Ends every worker (opening, reconnection, callbacks) and frees the stream; later requests
    // are refused.
    void close();
    TMultimedia(const TMultimedia&) = delete;
    TMultimedia& operator=(const TMultimedia&) = delete;

    void setRecordingHooks(RecordingHooks hooks);
    AudioLibrary& audio() { return library; }
    // What plays now, for the parts that report it or follow it.
    PlayerModel& model() { return model_; }

    // Opens `url`. The latest request wins: an opening still running ends at once, its stream
    // is freed, and the newest request of a burst is the one opened; a reconnection of the
    // station played before ends. False only while closing.
    bool playChannel(const QByteArray& url);
    // A Pause while a station still opens is kept: the opening ends paused.
    void pause();
    void resume();
    // Stops the sound and ends an opening that is still running, or a reconnection.
    void stop();
    void freeStream();
    void setvolume(int vol);
    void setProxy();
    bool isPlaying() const;
    bool isOpen() const;  // playing or paused: resume() goes on with the same stream
    // A lost stream is being reopened: a failed attempt is followed by another.
    bool reconnecting() const { return !RestartChannel; }
    // Time-shift of a live-buffered station (nothing for any other stream): whether it can move,
    // and jumps within what its buffer keeps, each told to the model (jumped); a jump while
    // paused is where Play goes on. A Pause keeps receiving: resume() goes on where it paused.
    bool canShift() const;
    void shiftBy(std::chrono::milliseconds by);
    void shiftTo(std::chrono::milliseconds position);
    void goLive();
    // Stream time (ns) of the sample being heard, in the tap's time base; -1 when unknown.
    std::int64_t playingStreamTimeNs() const;
    QByteArray currentUrl() const;

    QString metastream();
    void startReconnect(bool flag);

    bool rec();
    void recording(bool slicetrack);
    void stoprec();

    void setEqual();
    void SetDSP_EQ();
    void removeDSP();
    void UpdateFX(int band, float pos);

    // Output devices: names in the sound server's order; a choice frees the stream, switches the
    // output, restarts what played and is stored in "idDev" (-1 = the default output).
    QStringList devices() const;
    void reopenOnDevice(int n);

    std::atomic<AudioLibrary::StreamHandle> Stream{0};
    std::atomic<bool> StartTHREAD{false};
    std::atomic<bool> RestartChannel{true};
    std::atomic<bool> activrecording{false};
    std::atomic<AudioLibrary::StreamHandle> FxEQ{0};
    std::atomic<int> RecNumber{0};
    QByteArray Useragent = "tunavox";

    static constexpr int kProxyMax = 200;
    // The proxy text of the settings: "[login:password@][address:port]", at most 200 bytes.
    static QByteArray proxyText(const QString& address, const QString& port, const QString& login,
                                const QString& password);

private:
    void openOutput();
    void followShift(const ShiftPosition& shift);
    void tellJump();
    // Posts a request to open `url`, or the current address when it is null; `replace` false
    // leaves an opening that runs alone (a reconnection attempt never interrupts one).
    bool requestOpening(const QByteArray* url, bool replace);
    bool takeRequest(QByteArray& url);
    void openingLoop();
    void streamThreadProc(const QByteArray& url);
    void prepareClient(platform::HttpClient& client) const;
    bool waitForBuffer(AudioLibrary::StreamHandle h);
    bool waitForFirstTitle(AudioLibrary::StreamHandle h);
    void metaSyncProc();
    void endSyncProc();
    void soundWaits(int percent);
    // Workers and library callbacks are counted, so the destructor can wait for them.
    void startWorker(std::function<void()> job);
    void runCounted(const std::function<void()>& job);
    void waitForWorkers(std::chrono::steady_clock::time_point until);

    AudioLibrary library;
    PlayerModel model_;
    mutable std::mutex mutex;  // guards urlBuff, requested_, Proxy and the hooks
    QByteArray urlBuff;
    bool requested_ = false;  // a request waits for the opening thread
    QByteArray Proxy;
    RecordingHooks recordingHooks;

    std::atomic<bool> closing{false};
    std::atomic<bool> pauseWanted_{false};  // Pause pressed while the station opened
    std::mutex workersMutex;
    std::condition_variable workersDone;
    int workers = 0;
};

// The process-wide engine, created at start-up after the news object.
extern TMultimedia* Multimedia;
