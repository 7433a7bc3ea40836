#include "playback/LiveStation.h"

#include "playback/BufferFeeder.h"
#include "playback/BufferRecording.h"
#include "playback/SongStart.h"

#include <algorithm>
#include <thread>

namespace {
constexpr auto kVerdictPoll = std::chrono::milliseconds(50);
}  // namespace

LiveStation::LiveStation(QByteArray url, const QString& path, int minutes, SourceSetup& setup)
    : buffer_(path, LiveBuffer::capacityFor(minutes), std::chrono::minutes(minutes)),
      receiver_(std::move(url), buffer_, setup) {}

LiveStation::~LiveStation() {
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
                                             bufferMs_);
    feeder_->attach(source);
}

void LiveStation::pipelineGone() {
    std::unique_ptr<BufferFeeder> gone;
    {
        std::lock_guard lock(mutex_);
        if (feeder_) {
            taken_ = std::max(taken_, feeder_->takenOffset());
        }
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
    if (feeder_) {
        taken_ = std::max(taken_, feeder_->takenOffset());
    }
    return taken_;
}

bool LiveStation::startRecording(PcmListener& listener, bool fromSongStart,
                                 std::function<void(const QString&)> failed) {
    stopRecording();
    const std::uint64_t pressed = takenOffset();
    std::uint64_t from = pressed;
    if (fromSongStart) {
        from = SongStart::find(buffer_, pressed).value_or(pressed);
    }
    auto recording = std::make_unique<BufferRecording>(
        buffer_, receiver_.icy(), receiver_.bytesPerSecond(), from,
        [this] { return takenOffset(); }, listener, std::move(failed));
    if (!recording->start()) {
        return false;
    }
    std::lock_guard lock(recordingMutex_);
    recording_ = std::move(recording);
    return true;
}

void LiveStation::stopRecording() {
    std::unique_ptr<BufferRecording> gone;
    {
        std::lock_guard lock(recordingMutex_);
        gone = std::move(recording_);
    }
}
