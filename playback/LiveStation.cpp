/*
 * Joins a receiver that fills the live buffer to the pipelines that play it. receivesSound()
 * starts the receiver and waits for its verdict; connect() then points a playbin at the app
 * source, and once that source exists, feed() makes the feeder that supplies it from the buffer.
 * The jumps and the position go through that feeder, while a recording reads the same buffer on
 * its own and follows the offset the player has taken.
 */
#include "playback/LiveStation.h"

#include "playback/BufferFeeder.h"
#include "playback/BufferRecording.h"
#include "playback/SongStart.h"

#include <algorithm>
#include <thread>

namespace {
// Also bounds how long a cancel can go unnoticed while the verdict is pending.
constexpr auto kVerdictPoll = std::chrono::milliseconds(50);
}  // namespace

LiveStation::LiveStation(QByteArray url, const QString& path, int minutes, SourceSetup& setup,
                         ShiftListener listener)
    : buffer_(path, LiveBuffer::capacityFor(minutes), std::chrono::minutes(minutes)),
      receiver_(std::move(url), buffer_, setup),
      listener_(std::move(listener)) {}

LiveStation::~LiveStation() {
    // The recording asks for the taken offset and reads the buffer, so it ends first, while the
    // feeder is still there to answer.
    stopRecording();
    pipelineGone();
    receiver_.stop();
}

bool LiveStation::receivesSound(const std::function<bool()>& cancelled,
                                std::chrono::milliseconds limit) {
    if (!buffer_.isOpen()) {
        return false;
    }
    receiver_.start();
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until && !(cancelled && cancelled())) {
        switch (receiver_.waitVerdict(kVerdictPoll)) {
            case StreamReceiver::Verdict::Sound:
                return true;
            case StreamReceiver::Verdict::Pending:
                break;
            default:
                return false;
        }
    }
    return false;
}

void LiveStation::connect(GstElement* playbin, int bufferMs) {
    {
        // Set before the signal is connected, because feed() reads it when the source is set up.
        std::lock_guard lock(mutex_);
        bufferMs_ = bufferMs;
    }
    g_object_set(playbin, "uri", kUri, nullptr);
    g_signal_connect(playbin, "source-setup", G_CALLBACK(&LiveStation::onSourceSetup), this);
}

void LiveStation::onSourceSetup(GstElement*, GstElement* source, gpointer self) {
    GstElementFactory* factory = gst_element_get_factory(source);
    if (factory != nullptr && g_str_equal(GST_OBJECT_NAME(factory), "appsrc")) {
        static_cast<LiveStation*>(self)->feed(source);
    }
}

void LiveStation::feed(GstElement* source) {
    std::lock_guard lock(mutex_);
    feeder_ = std::make_unique<BufferFeeder>(buffer_, receiver_.icy(), receiver_.bytesPerSecond(),
                                             bufferMs_, listener_);
    // setPlaying() may have been called before this feeder existed; the remembered state is handed
    // on here.
    feeder_->setPlaying(playing_);
    feeder_->attach(source);
}

void LiveStation::pipelineGone() {
    std::unique_ptr<BufferFeeder> gone;
    {
        std::lock_guard lock(mutex_);
        // The offset must be noted while the feeder is still there; takenOffset() answers from
        // taken_ afterwards. The feeder itself is destroyed only after the lock is released.
        noteTaken();
        gone = std::move(feeder_);
    }
}

void LiveStation::stopReceiving() {
    receiver_.stop();
}

void LiveStation::resumeReceiving() {
    receiver_.start();
    std::lock_guard lock(mutex_);
    if (feeder_) {
        feeder_->jumpTo(buffer_.end());
    }
}

std::uint64_t LiveStation::takenOffset() {
    std::lock_guard lock(mutex_);
    noteTaken();
    return taken_;
}

// Never back: after a jump back the recording waits until the player has passed it again.
void LiveStation::noteTaken() {
    if (feeder_) {
        taken_ = std::max(taken_, feeder_->takenOffset());
    }
}

bool LiveStation::startRecording(PcmListener& listener,
                                 std::function<void(const QString&)> failed) {
    stopRecording();
    // The search and the start run without recordingMutex_, which is taken only to store the
    // recording; takenOffset() takes mutex_ for itself.
    const std::optional<std::uint64_t> start = SongStart::find(buffer_, takenOffset());
    if (!start) {
        return false;
    }
    auto recording = std::make_unique<BufferRecording>(
        buffer_, receiver_.icy(), receiver_.bytesPerSecond(), framedLikeThePlayer(*start),
        [this] { return takenOffset(); }, listener, std::move(failed));
    if (!recording->start()) {
        return false;
    }
    std::lock_guard lock(recordingMutex_);
    recording_ = std::move(recording);
    return true;
}

std::uint64_t LiveStation::framedLikeThePlayer(std::uint64_t offset) {
    std::lock_guard lock(mutex_);
    // Without a feeder there is no framing to match, and a stream without ICY has no metadata
    // blocks.
    if (!feeder_ || !receiver_.icy()) {
        return offset;
    }
    const std::uint64_t interval = BufferFeeder::kMetadataInterval;
    const std::uint64_t phase = feeder_->framedFrom() % interval;
    // If the interval were 1000, with framedFrom() at 2300 and `offset` at 5450, the phase is 300
    // and (300 + 1000 - 450) % 1000 = 850 leads to 6300. Adding the interval keeps the unsigned
    // difference from wrapping below zero, and the last modulo leaves an offset already in phase
    // where it is.
    return offset + (phase + interval - offset % interval) % interval;
}

void LiveStation::stopRecording() {
    std::unique_ptr<BufferRecording> gone;
    {
        std::lock_guard lock(recordingMutex_);
        // Moved out so that the recording ends outside the lock.
        gone = std::move(recording_);
    }
}

void LiveStation::setPlaying(bool playing) {
    std::lock_guard lock(mutex_);
    // Kept even without a feeder, for the next one that feed() makes.
    playing_ = playing;
    if (feeder_) {
        feeder_->setPlaying(playing);
    }
}

ShiftPosition LiveStation::where() {
    std::lock_guard lock(mutex_);
    return feeder_ ? feeder_->where() : ShiftPosition{};
}

void LiveStation::shiftBy(std::chrono::milliseconds by) {
    std::lock_guard lock(mutex_);
    if (feeder_) {
        feeder_->shiftBy(by);
    }
}

void LiveStation::shiftTo(std::chrono::milliseconds position) {
    std::lock_guard lock(mutex_);
    if (feeder_) {
        feeder_->shiftTo(position);
    }
}

void LiveStation::shiftToLive() {
    std::lock_guard lock(mutex_);
    if (feeder_) {
        feeder_->shiftToLive();
    }
}
