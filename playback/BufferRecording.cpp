/*
 * Runs a second pipeline that decodes the live buffer into the tap, and winds it down within
 * bounded waits. The constructor only sets the first byte and the limit; start() builds the
 * pipeline and sets the feeder and the bus thread going; the destructor runs finish(). The
 * feeder's thread pushes bytes, the decoder passes sound to the tap, and the bus thread turns end
 * of stream or an error into flags that finish() waits on.
 */
#include "playback/BufferRecording.h"

#include "playback/LiveBuffer.h"
#include "playback/PcmListener.h"

#include <gst/app/gstappsrc.h>

#include <algorithm>
#include <chrono>

using namespace gsthandles;

namespace {
// The network buffer's length the feeder's buffering percentage is a share of; no one reads it.
constexpr int kFeederBufferMs = 6000;
// How long the end of a recording waits for the last bytes to be read and decoded.
constexpr auto kReadRestWait = std::chrono::seconds(2);
constexpr auto kDrainWait = std::chrono::seconds(3);
constexpr auto kPoll = std::chrono::milliseconds(10);
constexpr GstClockTime kBusPoll = 100 * GST_MSECOND;
}  // namespace

BufferRecording::BufferRecording(LiveBuffer& buffer, bool icy, std::uint64_t bytesPerSecond,
                                 std::uint64_t from, std::function<std::uint64_t()> limit,
                                 PcmListener& listener, Failed failed)
    : buffer_(buffer),
      listener_(listener),
      failed_(std::move(failed)),
      limit_(std::move(limit)),
      feeder_(buffer, icy, bytesPerSecond, kFeederBufferMs) {
    // Both calls come before attach(): the feeder's thread makes the jump on its first round,
    // before it reads a byte, and asks for the limit without a lock.
    feeder_.jumpTo(from);
    feeder_.setReadLimit([this] { return readLimit(); });
    tap_.setListener(&listener_);
}

BufferRecording::~BufferRecording() {
    finish();
}

// Asked on the feeder's thread. Once frozen at 5000, say, it stays 5000 however far the player
// goes on, so finish() has a fixed byte to wait for.
std::uint64_t BufferRecording::readLimit() const {
    const std::int64_t frozen = frozenLimit_;
    return frozen >= 0 ? std::uint64_t(frozen) : limit_();
}

bool BufferRecording::start() {
    pipeline_ = adopt(gst_pipeline_new("bufferrecording"));
    GstElement* source = gst_element_factory_make("appsrc", nullptr);
    GstElement* decoder = gst_element_factory_make("decodebin", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    filter_ = tap_.buildFilter().bin;
    if (source == nullptr || decoder == nullptr || sink == nullptr || filter_ == nullptr) {
        // No bin owns these elements yet, so their references are sunk and dropped here.
        for (GstElement* made : {source, decoder, sink, filter_}) {
            if (made != nullptr) {
                gst_object_unref(gst_object_ref_sink(made));
            }
        }
        filter_ = nullptr;
        return false;
    }
    g_object_set(sink, "sync", FALSE, nullptr);  // as fast as it decodes
    gst_bin_add_many(GST_BIN(pipeline_.get()), source, decoder, filter_, sink, nullptr);
    // decodebin has no source pad until it knows the stream's type, so its link to the filter is
    // made later, in onPadAdded().
    gst_element_link(source, decoder);
    gst_element_link(filter_, sink);
    g_signal_connect(decoder, "pad-added", G_CALLBACK(&BufferRecording::onPadAdded), this);
    feeder_.attach(source);
    // Non-null tells finish() that there is a stream to drain; after an early return above it
    // skips both waits.
    source_ = source;
    busThread_ = std::thread([this] { watchBus(); });
    return gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

// Runs on a streaming thread of the decoder: its audio goes into the tap's filter.
void BufferRecording::onPadAdded(GstElement*, GstPad* pad, gpointer self) {
    auto* recording = static_cast<BufferRecording*>(self);
    GstPtr<GstPad> sink(gst_element_get_static_pad(recording->filter_, "sink"));
    // The filter has one input, so a further pad of the decoder stays unlinked.
    if (!gst_pad_is_linked(sink.get())) {
        gst_pad_link(pad, sink.get());
    }
}

void BufferRecording::watchBus() {
    GstPtr<GstBus> bus(gst_element_get_bus(pipeline_.get()));
    while (!stopping_) {
        MessagePtr message(gst_bus_timed_pop_filtered(
            bus.get(), kBusPoll, GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_EOS)));
        if (!message) {
            continue;
        }
        const bool error = GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_ERROR;
        {
            // Set under the mutex, so that finish() cannot miss the wake-up between testing the
            // flags and going to sleep.
            std::lock_guard lock(mutex_);
            (error ? errored_ : eos_) = true;
        }
        ended_.notify_all();
        if (error) {
            GError* raw = nullptr;
            gst_message_parse_error(message.get(), &raw, nullptr);
            const ErrorPtr failure(raw);
            if (failed_) {
                // This runs on busThread_, which finish() joins, so the callback must not destroy
                // this object itself.
                failed_(QString::fromUtf8(failure ? failure->message : "recording failed"));
            }
        }
        return;
    }
}

// Reads the rest up to the limit of now, lets the decoder drain it, and ends the stream.
void BufferRecording::finish() {
    if (source_ != nullptr) {
        const std::uint64_t last = std::min(limit_(), buffer_.end());
        frozenLimit_ = std::int64_t(last);
        const auto until = std::chrono::steady_clock::now() + kReadRestWait;
        // Bytes may drop out of the buffer before they are read: with last at 5000 and the oldest
        // byte at 8000, the feeder skips to 8000 and the wait ends there.
        while (!failedAlready() && feeder_.nextOffset() < std::max(last, buffer_.oldest()) &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(kPoll);
        }
    }
    // Joins the feeder's thread first, so that no bytes are pushed after the end of stream.
    feeder_.stop();
    if (source_ != nullptr) {
        gst_app_src_end_of_stream(GST_APP_SRC(source_));
        std::unique_lock lock(mutex_);
        ended_.wait_for(lock, kDrainWait, [this] { return eos_ || errored_; });
    }
    // Only after the wait: the bus thread has to keep running to see the end of stream. It notices
    // the flag within one kBusPoll.
    stopping_ = true;
    if (busThread_.joinable()) {
        busThread_.join();
    }
    if (pipeline_) {
        gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
    }
    tap_.streamFreed();
    tap_.setListener(nullptr);
}

bool BufferRecording::failedAlready() {
    std::lock_guard lock(mutex_);
    return errored_;
}
