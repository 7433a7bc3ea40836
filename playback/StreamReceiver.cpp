#include "playback/StreamReceiver.h"

#include "playback/GstHandles.h"
#include "playback/LiveBuffer.h"
#include "playback/SourceSetup.h"

#include <gst/app/gstappsink.h>
#include <gst/base/gsttypefindhelper.h>

#include <algorithm>
#include <array>
#include <string_view>

using namespace gsthandles;

namespace {

// Enough of a stream's start for the type finder to know it.
constexpr std::size_t kSniffBytes = 4096;
// A connection that brings no data at all within this time counts as failed.
constexpr auto kFirstDataLimit = std::chrono::seconds(6);
constexpr auto kBusPoll = std::chrono::milliseconds(100);
constexpr std::uint64_t kDefaultBytesPerSecond = 16000;
// A new connection's first audio bytes are looked for in this much of the buffer's newest part:
// a server starts a listener with a burst of its recent audio, which may hold what came before.
constexpr qsizetype kJoinProbeBytes = 2048;
constexpr std::uint64_t kJoinWindowBytes = 1024 * 1024;

// What the live buffer keeps: streams of frames that play from any byte on (MP3, AAC in ADTS).
// Ogg streams need their headers at every start and are played the ordinary way.
bool isBufferedSound(const GstCaps* caps) {
    static constexpr std::array<std::string_view, 2> kinds{"audio/mpeg", "application/x-id3"};
    if (caps == nullptr || gst_caps_get_size(caps) == 0) {
        return false;
    }
    const std::string_view name = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    for (const std::string_view kind : kinds) {
        if (name == kind) {
            return true;
        }
    }
    return false;
}

std::chrono::steady_clock::rep nowTicks() {
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

}  // namespace

StreamReceiver::StreamReceiver(QByteArray url, LiveBuffer& buffer, SourceSetup& setup)
    : url_(std::move(url)),
      buffer_(buffer),
      setup_(setup),
      reader_([this](const char* data, std::size_t size) { onAudio(data, size); },
              [this](const QByteArray& metadata) { buffer_.setMetadata(metadata); }) {}

StreamReceiver::~StreamReceiver() {
    stop();
}

void StreamReceiver::start() {
    if (thread_.joinable()) {
        return;
    }
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

void StreamReceiver::stop() {
    stopping_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    decide(Verdict::Failed);  // only if nothing was decided yet
}

StreamReceiver::Verdict StreamReceiver::waitVerdict(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [this] { return verdict_ != Verdict::Pending; });
    return verdict_;
}

void StreamReceiver::decide(Verdict verdict) {
    {
        std::lock_guard lock(mutex_);
        if (verdict_ != Verdict::Pending) {
            return;
        }
        verdict_ = verdict;
    }
    changed_.notify_all();
}

void StreamReceiver::run() {
    auto outageStarted = Clock::now();
    while (!stopping_) {
        const auto tried = Clock::now();
        if (receiveOnce()) {
            outageStarted = Clock::now();
            continue;  // the first attempt comes at once
        }
        {
            std::lock_guard lock(mutex_);
            if (verdict_ == Verdict::NotSound) {
                return;  // played the ordinary way
            }
        }
        decide(Verdict::Failed);
        waitRetry(outageStarted, tried);
    }
}

// The tries start at a steady pace, however long a failed one took (a loaded machine builds and
// tears down its pipeline slowly), so the first try after an outage comes as soon as it can.
void StreamReceiver::waitRetry(Clock::time_point outageStarted, Clock::time_point tried) {
    const auto pause = Clock::now() - outageStarted < kQuickPhase
                           ? std::chrono::duration_cast<Clock::duration>(kQuickRetry)
                           : std::chrono::duration_cast<Clock::duration>(kSlowRetry);
    const auto until = tried + pause;
    while (!stopping_ && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

GstElement* StreamReceiver::buildPipeline() {
    GError* raw = nullptr;
    GstElement* source = gst_element_make_from_uri(GST_URI_SRC, url_.constData(), nullptr, &raw);
    ErrorPtr error(raw);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (source == nullptr || sink == nullptr) {
        if (source != nullptr) {
            gst_object_unref(gst_object_ref_sink(source));
        }
        if (sink != nullptr) {
            gst_object_unref(gst_object_ref_sink(sink));
        }
        return nullptr;
    }
    setup_.configure(source);
    g_object_set(sink, "sync", FALSE, "async", FALSE, "emit-signals", TRUE, nullptr);
    g_signal_connect(sink, "new-sample", G_CALLBACK(&StreamReceiver::onNewSample), this);
    GstPtr<GstPad> pad(gst_element_get_static_pad(sink, "sink"));
    gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &StreamReceiver::onSinkEvent,
                      this, nullptr);
    GstElement* pipeline = gst_pipeline_new(nullptr);
    gst_bin_add_many(GST_BIN(pipeline), source, sink, nullptr);
    gst_element_link(source, sink);
    return pipeline;
}

bool StreamReceiver::receiveOnce() {
    GstPtr<GstElement> pipeline(buildPipeline());
    if (!pipeline) {
        decide(Verdict::Failed);
        stopping_ = true;
        return false;
    }
    firstData_ = true;
    lastDataAt_ = 0;
    ++connections_;
    const auto started = Clock::now();
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    GstPtr<GstBus> bus(gst_element_get_bus(pipeline.get()));
    bool flowed = false;
    while (!stopping_) {
        MessagePtr message(gst_bus_timed_pop_filtered(
            bus.get(), GST_TIME_AS_NSECONDS(kBusPoll.count() * GST_MSECOND),
            GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
        const Clock::rep last = lastDataAt_;
        flowed = flowed || last != 0;
        if (message) {
            break;
        }
        const auto silentSince = last != 0 ? Clock::time_point(Clock::duration(last)) : started;
        const auto limit = last != 0 ? std::chrono::duration_cast<Clock::duration>(kStall)
                                     : std::chrono::duration_cast<Clock::duration>(kFirstDataLimit);
        if (Clock::now() - silentSince > limit) {
            break;  // stalled: a new connection brings the data faster than waiting for this one
        }
        std::lock_guard lock(mutex_);
        if (verdict_ == Verdict::NotSound) {
            break;
        }
    }
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    return flowed || lastDataAt_ != 0;
}

// Runs on the source's streaming thread.
GstFlowReturn StreamReceiver::onNewSample(GstElement* sink, gpointer self) {
    GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink));
    if (sample != nullptr) {
        static_cast<StreamReceiver*>(self)->onData(gst_sample_get_buffer(sample),
                                                   gst_sample_get_caps(sample));
        gst_sample_unref(sample);
    }
    return GST_FLOW_OK;
}

// Runs on the source's streaming thread: the response headers come before the first data.
GstPadProbeReturn StreamReceiver::onSinkEvent(GstPad*, GstPadProbeInfo* info, gpointer self) {
    static_cast<StreamReceiver*>(self)->readHeaders(GST_PAD_PROBE_INFO_EVENT(info));
    return GST_PAD_PROBE_OK;
}

void StreamReceiver::readHeaders(GstEvent* event) {
    const GstStructure* headers = gst_event_get_structure(event);
    if (headers == nullptr || !gst_structure_has_name(headers, "http-headers")) {
        return;
    }
    const GValue* response = gst_structure_get_value(headers, "response-headers");
    if (response == nullptr || !GST_VALUE_HOLDS_STRUCTURE(response)) {
        return;
    }
    const gchar* rate = gst_structure_get_string(gst_value_get_structure(response), "icy-br");
    const int kbps = rate != nullptr ? QByteArray(rate).split(',').value(0).trimmed().toInt() : 0;
    bytesPerSecond_ =
        kbps > 0 && kbps <= 1000 ? std::uint64_t(kbps) * 1000 / 8 : kDefaultBytesPerSecond;
}

void StreamReceiver::onData(GstBuffer* buffer, GstCaps* caps) {
    GstMapInfo map;
    if (buffer == nullptr || !gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        return;
    }
    const auto* data = reinterpret_cast<const char*>(map.data);
    if (firstData_) {
        firstData_ = false;
        gint interval = 0;
        const GstStructure* s = caps != nullptr && gst_caps_get_size(caps) > 0
                                    ? gst_caps_get_structure(caps, 0)
                                    : nullptr;
        if (s != nullptr && gst_structure_has_name(s, "application/x-icy")) {
            gst_structure_get_int(s, "metadata-interval", &interval);
            icy_ = true;
        }
        reader_.restart(interval);
        joining_ = buffer_.end() > 0;
        probe_.clear();
        skipLeft_ = 0;
    }
    lastDataAt_ = nowTicks();
    decideKind(caps, data, map.size);
    gst_buffer_unmap(buffer, &map);
}

void StreamReceiver::onAudio(const char* data, std::size_t size) {
    if (skipLeft_ > 0) {
        const std::size_t skipped = std::size_t(std::min<std::uint64_t>(skipLeft_, size));
        skipLeft_ -= skipped;
        data += skipped;
        size -= skipped;
    }
    if (!joining_) {
        buffer_.append(data, size);
        return;
    }
    probe_.append(data, qsizetype(size));
    if (probe_.size() >= kJoinProbeBytes) {
        join();
    }
}

// The new connection's audio goes on behind the newest byte it repeats, so audio the server
// sends again (its burst) is kept once, and what came during the outage joins without a seam.
void StreamReceiver::join() {
    joining_ = false;
    const std::uint64_t end = buffer_.end();
    const std::uint64_t from = std::max(buffer_.oldest(), end - std::min(end, kJoinWindowBytes));
    QByteArray recent(qsizetype(end - from), '\0');
    std::size_t got = 0;
    while (got < std::size_t(recent.size())) {
        const std::size_t n = buffer_.read(from + got, recent.data() + got, recent.size() - got);
        if (n == 0) {
            break;
        }
        got += n;
    }
    recent.truncate(qsizetype(got));
    // Audio that repeats itself (a steady tone, digital silence) matches in many places: only a
    // single match tells where the new connection starts.
    const QByteArray probe = probe_.left(kJoinProbeBytes);
    const qsizetype at = recent.lastIndexOf(probe);
    if (at >= 0 && recent.indexOf(probe) == at) {
        const std::uint64_t repeated = std::uint64_t(recent.size() - at);
        const std::uint64_t probed = std::uint64_t(probe_.size());
        const std::uint64_t dropped = std::min(repeated, probed);
        skipLeft_ = repeated - dropped;
        probe_.remove(0, qsizetype(dropped));
    }
    buffer_.append(probe_.constData(), std::size_t(probe_.size()));
    probe_.clear();
}

// ICY framing names a station's stream; anything else is told by its first bytes, which wait
// here until the type finder has seen enough.
void StreamReceiver::decideKind(GstCaps* caps, const char* data, std::size_t size) {
    Verdict verdict = Verdict::Pending;
    {
        std::lock_guard lock(mutex_);
        verdict = verdict_;
    }
    if (verdict == Verdict::Sound) {
        reader_.feed(data, size);
        return;
    }
    if (verdict != Verdict::Pending) {
        return;  // the opening plays this address the ordinary way
    }
    if (icy_) {
        decide(Verdict::Sound);
        reader_.feed(data, size);
        return;
    }
    sniffed_.append(data, qsizetype(size));
    if (std::size_t(sniffed_.size()) < kSniffBytes) {
        return;
    }
    GstCaps* found = gst_type_find_helper_for_data(
        nullptr, reinterpret_cast<const guint8*>(sniffed_.constData()), gsize(sniffed_.size()),
        nullptr);
    const bool sound = isBufferedSound(found != nullptr ? found : caps);
    if (found != nullptr) {
        gst_caps_unref(found);
    }
    decide(sound ? Verdict::Sound : Verdict::NotSound);
    if (sound) {
        reader_.feed(sniffed_.constData(), std::size_t(sniffed_.size()));
    }
    sniffed_.clear();
}
