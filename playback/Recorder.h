#pragma once

#include "playback/PcmListener.h"
#include "playback/RecordFileWriter.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

// Records what the tap hears into MP3 or WAV files.
//
// The streaming thread hands sound and title tags over through a queue; the recorder's own thread
// drains it and owns the open file, so disk speed and disk errors never reach playback. Commands
// from other threads (start, stop) travel through the same queue, which keeps every file boundary
// at an exact sample: a file started by start() begins with the next buffer, and in track mode a
// title tag closes the file after the last sample before the tag and opens the next one.
//
// Queue policy: sound is queued only while a recording is on, and at most kMaxQueuedSamples
// samples (about 12 s of 44.1 kHz stereo) wait at any time. When the writer falls that far behind,
// onPcm waits at most kFullQueueWait for room and then drops that buffer (counted by
// droppedFrames()), so the streaming thread is never held up for long. Tags and commands are never
// dropped. A feed that runs ahead of real time (a recording read from the live buffer) hands its
// sound to writePcm instead, which waits for room as long as it takes and drops nothing.
//
// Files are never overwritten: an existing name gets " (2)", " (3)" ... A file system error (disk
// full, folder gone) closes the file as far as possible, ends the recording and is reported through
// Callbacks::failed; nothing is thrown to any caller.
class Recorder : public PcmListener {
public:
    static constexpr std::size_t kMaxQueuedSamples = std::size_t{1} << 20;
    static constexpr std::chrono::milliseconds kFullQueueWait{20};

    // All callbacks run on the recorder thread; they may be empty.
    struct Callbacks {
        // Name (without extension) of the file that starts at a title change in track mode.
        // Empty callback: the title passed through RecordFileName::cleanFileName.
        std::function<QString(const QString& title)> trackName;
        // A file was opened (full path).
        std::function<void(const QString& path)> fileStarted;
        // The recording ended because of an error; the text says what failed.
        std::function<void(const QString& message)> failed;
    };

    explicit Recorder(Callbacks callbacks = {});
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Closes the current file, if any, and records from the next sample on into
    // `folder`/`name`.<mp3|wav>. With `cutAtTitles` every title tag starts a new file.
    // Any thread.
    void start(const QString& folder, const QString& name, RecordFormat format, bool cutAtTitles);
    // Closes the current file and ends the recording. Any thread.
    void stop();
    // Waits until everything handed over so far has been written. Any thread but the recorder's.
    void flush();

    bool isRecording() const { return recording_.load(); }
    std::uint64_t droppedFrames() const { return droppedFrames_.load(); }

    void onFormat(int sampleRate, int channels) override;
    void onPcm(const float* samples, std::size_t frames, std::int64_t streamTimeNs) override;
    // As onPcm, but waits for room in the queue while a recording is on, however long.
    void writePcm(const float* samples, std::size_t frames);
    void onTitleTag(const QString& title) override;
    void onStreamEnd() override;

private:
    struct Format {
        int sampleRate = 0;
        int channels = 0;
    };
    struct Pcm {
        std::vector<float> samples;
        std::size_t frames = 0;
    };
    struct Title {
        QString text;
    };
    struct Start {
        QString folder;
        QString name;
        RecordFormat format;
        bool cutAtTitles;
        std::uint64_t generation;
    };
    struct Stop {};
    struct StreamEnd {};
    struct Quit {};
    using Item = std::variant<Format, Pcm, Title, Start, Stop, StreamEnd, Quit>;

    // What the recorder thread is recording into; exists between start and stop.
    struct Session {
        Start settings;
        QString nextName;  // file to open as soon as the stream's format is known
        std::unique_ptr<RecordFileWriter> writer;
    };

    void push(Item item);
    void queuePcm(const float* samples, std::size_t frames, bool patient);
    void run();
    void handle(Format& format);
    void handle(Pcm& pcm);
    void handle(Title& title);
    void handle(Start& start);
    void handle(Stop&);
    void handle(StreamEnd&);
    void handle(Quit&) {}
    void openPendingFile();
    void closeFile();
    void endWithError(const QString& message);

    const Callbacks callbacks_;

    std::mutex mutex_;
    std::condition_variable itemQueued_;
    std::condition_variable itemHandled_;
    std::deque<Item> queue_;
    std::size_t queuedSamples_ = 0;
    std::uint64_t pushedCount_ = 0;
    std::uint64_t handledCount_ = 0;
    std::uint64_t generation_ = 0;

    std::atomic<bool> recording_{false};
    std::atomic<std::uint64_t> droppedFrames_{0};
    int streamChannels_ = 0;  // streaming thread only

    Format format_;  // recorder thread only, like session_
    std::unique_ptr<Session> session_;
    std::thread thread_;
};
