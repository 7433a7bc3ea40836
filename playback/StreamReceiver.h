#pragma once

// Internal to playback/ (included by .cpp files only).

#include "playback/IcyStreamReader.h"

#include <QByteArray>

#include <gst/gst.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class LiveBuffer;
class SourceSetup;

// The receiving side of the live buffer: reads a station's address with the network source
// (proxy, user agent, certificates and read pacing of SourceSetup), takes the ICY metadata out of
// the audio and writes both into the LiveBuffer, on a thread of its own.
//
// A connection that ends (the server closed it, an error) or stalls (no data for kStall) is made
// again at once, then every kQuickRetry for the first kQuickPhase of the outage, then every
// kSlowRetry, without limit, until stop(). What plays reads the buffer, so an outage shorter than
// the audio buffered ahead of it is never heard.
//
// The first connection decides what the address serves (verdict()): sound, or something else
// (a playlist, HLS, a page, an error), which the opening then plays the ordinary way.
class StreamReceiver {
public:
    enum class Verdict { Pending, Sound, NotSound, Failed };
    static constexpr auto kStall = std::chrono::milliseconds(1200);
    static constexpr auto kQuickRetry = std::chrono::milliseconds(250);
    static constexpr auto kQuickPhase = std::chrono::seconds(10);
    static constexpr auto kSlowRetry = std::chrono::seconds(3);

    StreamReceiver(QByteArray url, LiveBuffer& buffer, SourceSetup& setup);
    ~StreamReceiver();
    StreamReceiver(const StreamReceiver&) = delete;
    StreamReceiver& operator=(const StreamReceiver&) = delete;

    void start();
    void stop();  // closes the connection; waits for the thread

    // Waits at most `timeout` until the first connection has decided.
    Verdict waitVerdict(std::chrono::milliseconds timeout) const;
    bool icy() const { return icy_; }
    // The station's announced rate (icy-br), else 128 kbps; in bytes a second.
    std::uint64_t bytesPerSecond() const { return bytesPerSecond_; }
    // Connections made since start (the first one included).
    int connections() const { return connections_; }

private:
    using Clock = std::chrono::steady_clock;
    void run();
    // One connection, until it ends, stalls or stop(); true when data flowed.
    bool receiveOnce();
    GstElement* buildPipeline();
    void waitRetry(Clock::time_point outageStarted, Clock::time_point tried);
    void decide(Verdict verdict);
    void onData(GstBuffer* buffer, GstCaps* caps);
    void decideKind(GstCaps* caps, const char* data, std::size_t size);
    void onAudio(const char* data, std::size_t size);
    void join();
    void readHeaders(GstEvent* event);

    // Runs on the source's streaming thread: copy into the buffer and return.
    static GstFlowReturn onNewSample(GstElement* sink, gpointer self);
    static GstPadProbeReturn onSinkEvent(GstPad*, GstPadProbeInfo* info, gpointer self);

    QByteArray url_;
    LiveBuffer& buffer_;
    SourceSetup& setup_;
    IcyStreamReader reader_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> icy_{false};
    std::atomic<std::uint64_t> bytesPerSecond_{16000};
    std::atomic<int> connections_{0};
    std::atomic<Clock::rep> lastDataAt_{0};
    bool firstData_ = true;       // this connection's first buffer is still to come
    QByteArray sniffed_;          // the first bytes, held until the kind is known
    bool joining_ = false;        // a reconnection's first audio is still to be placed
    QByteArray probe_;            // that audio
    std::uint64_t skipLeft_ = 0;  // audio of the new connection that the buffer holds already
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Verdict verdict_ = Verdict::Pending;
};
