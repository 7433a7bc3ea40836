#pragma once

#include "playback/BufferedTake.h"
#include "playback/PcmListener.h"
#include "playback/Recorder.h"
#include "playback/SpectrumBuffer.h"
#include "playback/SpectrumSource.h"

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

class TMultimedia;

// The sound processing behind the engine's tap: owns the recorder and the spectrum buffer, hands
// every tap call to both (recorder first), gives the engine its recording hooks and feeds the
// spectrum display.
//
// Recording names follow the player's rules: in track mode the title now shown (or "Unknown"
// with the next running number when there is none), in whole mode the playing station's name, a
// blank and the next running number (title and name as the player model has them); both passed
// through RecordFileName::cleanFileName. Titles reach the recorder by one route only: the tap's
// title tags, at whose exact sample the recorder cuts track files; a start request while a track
// recording already runs is ignored instead of cutting a second time.
//
// In track mode, a station played through the live buffer whose buffer still holds the title
// change of the song heard is recorded from the buffer instead, from that change on (a recording
// of its own, AudioLibrary::recordFromBuffer, into a second recorder through a BufferedTake),
// named after that song's title as its own stream tells it, and cut at the titles of its own
// stream; Stop ends its file at the sound taken then. Whole mode, and a song whose start is not
// kept, record from the press through the tap.
//
// A recording that fails (folder gone, disk full) clears the engine's activrecording and is
// reported through the failure hook, so the window can stop the record button blinking.
class SoundChain : public PcmListener, public SpectrumSource {
public:
    // Runs on the recorder thread: hop to the UI thread before touching a window.
    using FailureHook = std::function<void(const QString& message)>;

    // Installs itself as the engine's tap listener and recording hooks; the destructor removes
    // both. The engine must outlive this object.
    explicit SoundChain(TMultimedia& engine);
    ~SoundChain() override;
    SoundChain(const SoundChain&) = delete;
    SoundChain& operator=(const SoundChain&) = delete;

    void setFailureHook(FailureHook hook);

    // Waits until everything the tap delivered so far is in the files.
    void flushRecording();

    void onFormat(int sampleRate, int channels) override;
    void onPcm(const float* samples, std::size_t frames, std::int64_t streamTimeNs) override;
    void onTitleTag(const QString& title) override;
    void onStreamEnd() override;

    bool hasStream() const override;
    bool isPlaying() const override;
    // The spectrum of the sound heard now: the samples at the engine's playing position, since
    // the tap runs ahead of the loudspeaker by the sink's buffer.
    bool getFFT(float* out128) override;
    // The 128 magnitudes of the 256 samples that start at `playingStreamTimeNs` (the tap's time
    // base); the newest samples when the time is -1 (unknown) or not reached yet.
    bool spectrumAt(std::int64_t playingStreamTimeNs, float* out128);

private:
    Recorder::Callbacks recorderCallbacks();
    void startFile(bool slicetrack);
    bool startFromBuffer(const QString& folder, const QString& title, RecordFormat format);
    void stopFile();
    QString trackFileName(const QString& title);
    QString numbered(const QString& name);
    void recordingFailed(const QString& message);

    TMultimedia& engine_;

    std::mutex hooksMutex_;  // guards the failure hook
    FailureHook failureHook_;

    // A track-mode recording runs on the current stream; cleared when it stops, fails or its
    // stream ends (the recorder then closes the file, and the next opening starts a new one).
    std::atomic<bool> trackFileRunning_{false};
    // Orders starts and stops (UI, opening and bus threads) against the tap's tags and stream end.
    std::mutex startMutex_;
    std::optional<QString> lastTitle_;  // the current stream's title at the tap

    SpectrumBuffer spectrum_;
    // Last, so that their threads (which call back into the members above) end first; the
    // recording that feeds the take is ended by the destructor.
    Recorder bufferRecorder_;
    BufferedTake take_{bufferRecorder_};
    Recorder recorder_;
};

// The process-wide sound chain, created at start-up right after the engine; the main window
// draws its spectrum from it and shows its recording failures.
extern SoundChain* soundChain;
