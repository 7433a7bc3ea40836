#pragma once

#include "playback/PcmListener.h"
#include "playback/RecordFileWriter.h"

#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class Recorder;

// What a recording read from the live buffer hands its recorder: the sound as it comes (the
// reading runs ahead of real time, so it waits for the recorder rather than dropping), and each
// title tag that names another title than the last (tags come again for other changes).
//
// A take starts at a song's beginning, whose title only the recording's own stream
// tells, a moment into its sound: its file is named after that first title tag, and the sound
// before it is held back until then (at most kMaxHeldSeconds; a stream that names no title by
// then, or ends before, is named after `fallbackTitle`).
class BufferedTake : public PcmListener {
public:
    static constexpr int kMaxHeldSeconds = 2;
    // The file name (without extension) for a track of `title`.
    using TrackName = std::function<QString(const QString& title)>;

    explicit BufferedTake(Recorder& recorder);

    // A track-mode take whose first file is named after its first title. Called while no
    // recording feeds this object.
    void begin(const QString& folder, RecordFormat format, TrackName trackName,
               const QString& fallbackTitle);

    void onFormat(int sampleRate, int channels) override;
    void onPcm(const float* samples, std::size_t frames, std::int64_t streamTimeNs) override;
    void onTitleTag(const QString& title) override;
    void onStreamEnd() override;

private:
    void startNamed(const QString& title);  // caller holds mutex_

    Recorder& recorder_;
    std::mutex mutex_;
    QString folder_;
    RecordFormat format_ = RecordFormat::Mp3;
    TrackName trackName_;
    QString fallbackTitle_;
    bool awaitingTitle_ = false;
    std::vector<float> held_;
    std::size_t heldLimit_ = 0;  // samples
    int channels_ = 0;
    std::optional<QString> lastTitle_;
};
