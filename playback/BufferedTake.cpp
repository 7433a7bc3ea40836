/*
 * Sits between a decoded stream and the recorder, and delays the start of a take until its name is
 * known. begin() arms it; sound then gathers in held_ until a title, the size limit or the
 * stream's end calls startNamed(), after which sound and changed titles go straight through. One
 * mutex covers each call, so the recorder gets them in order.
 */
#include "playback/BufferedTake.h"

#include "playback/Recorder.h"

BufferedTake::BufferedTake(Recorder& recorder) : recorder_(recorder) {}

void BufferedTake::begin(const QString& folder, RecordFormat format, TrackName trackName,
                         const QString& fallbackTitle) {
    std::lock_guard lock(mutex_);
    folder_ = folder;
    format_ = format;
    trackName_ = std::move(trackName);
    fallbackTitle_ = fallbackTitle;
    held_.clear();
    lastTitle_.reset();
    awaitingTitle_ = true;
}

void BufferedTake::onFormat(int sampleRate, int channels) {
    std::lock_guard lock(mutex_);
    channels_ = channels;
    // Counted in samples, not frames: 44100 Hz in stereo gives 44100 * 2 * 2 = 176400. Without a
    // usable format it is 0, and the first block starts the file.
    heldLimit_ =
        std::size_t(std::max(sampleRate, 0)) * std::size_t(std::max(channels, 0)) * kMaxHeldSeconds;
    recorder_.onFormat(sampleRate, channels);
}

void BufferedTake::onPcm(const float* samples, std::size_t frames, std::int64_t) {
    std::lock_guard lock(mutex_);
    if (awaitingTitle_) {
        held_.insert(held_.end(), samples, samples + frames * std::size_t(std::max(channels_, 0)));
        if (held_.size() < heldLimit_) {
            return;
        }
        // The block just added is part of held_, so startNamed() writes it; going on to writePcm()
        // would write it twice.
        startNamed(fallbackTitle_);
        return;
    }
    recorder_.writePcm(samples, frames);
}

void BufferedTake::onTitleTag(const QString& title) {
    std::lock_guard lock(mutex_);
    if (awaitingTitle_) {
        startNamed(title);
        return;
    }
    if (lastTitle_ == title) {
        return;
    }
    lastTitle_ = title;
    recorder_.onTitleTag(title);
}

void BufferedTake::onStreamEnd() {
    std::lock_guard lock(mutex_);
    // A take too short to reach a title still gets its file; one without sound gets none.
    if (awaitingTitle_ && !held_.empty()) {
        startNamed(fallbackTitle_);
    }
    awaitingTitle_ = false;
    recorder_.onStreamEnd();
}

// Starts the track file named after `title` and writes the sound held back for it.
void BufferedTake::startNamed(const QString& title) {
    awaitingTitle_ = false;
    lastTitle_ = title;
    recorder_.start(folder_, trackName_(title), format_, true);
    if (channels_ > 0 && !held_.empty()) {
        // Samples back to frames: 176400 held in stereo are 88200 frames.
        recorder_.writePcm(held_.data(), held_.size() / std::size_t(channels_));
    }
    held_.clear();
    held_.shrink_to_fit();
}
