#include "playback/AudioLibrary.h"

#include "playback/BusThread.h"
#include "playback/DetectionBuffer.h"
#include "playback/EqualizerElement.h"
#include "playback/GstHandles.h"
#include "playback/IcyMetadataGuard.h"
#include "playback/IcyTitle.h"
#include "playback/LiveStation.h"
#include "playback/OutputDevices.h"
#include "playback/PlaybackTuning.h"
#include "playback/PlayerChoice.h"
#include "playback/PlayingPosition.h"
#include "playback/SourceSetup.h"
#include "playback/StreamTap.h"

#include <gst/base/gstbasesink.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

using namespace gsthandles;
using StreamHandle = AudioLibrary::StreamHandle;

namespace {

constexpr int kEqualizerBands = 10;
// The stream must be connected and its data flowing within this time.
constexpr auto kCreateTimeout = std::chrono::seconds(15);

// What the type finder may find at a station address that is no sound: a playlist, a web page, a
// text. Such a stream fails at once instead of waiting out the time-out for audio.
bool isNotSound(const GstCaps* caps) {
    if (caps == nullptr || gst_caps_get_size(caps) == 0) {
        return false;
    }
    const gchar* name = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    return g_str_has_prefix(name, "text/") || g_str_equal(name, "application/xml") ||
           g_str_equal(name, "application/xspf+xml") || g_str_equal(name, "audio/x-scpls");
}
// How often an opening asks whether it was cancelled while it waits for its stream.
constexpr auto kCancelPoll = std::chrono::milliseconds(50);

int errorNumber(const GError* error) {
    if (error->domain == GST_LIBRARY_ERROR) {
        return EngineError::LibraryBase + error->code;
    }
    if (error->domain == GST_RESOURCE_ERROR) {
        return EngineError::ResourceBase + error->code;
    }
    if (error->domain == GST_STREAM_ERROR) {
        return EngineError::StreamBase + error->code;
    }
    return error->code;
}

std::int64_t monotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Playing with no state change under way: the position moves with the clock.
bool plays(GstElement* pipeline) {
    GST_OBJECT_LOCK(pipeline);
    const bool playing = GST_STATE(pipeline) == GST_STATE_PLAYING &&
                         GST_STATE_PENDING(pipeline) == GST_STATE_VOID_PENDING;
    GST_OBJECT_UNLOCK(pipeline);
    return playing;
}

}  // namespace

struct StreamState {
    StreamHandle handle = 0;
    PlayerChoice::Player player = PlayerChoice::Player::Playbin3;
    // playbin3 met a stream it cannot follow: the opening starts again with playbin.
    bool needsPlaybin = false;
    bool prerolled = false;  // the first sound (and the tags before it) reached the output
    GstPtr<GstElement> pipeline;
    // The pipeline's only sink: asked for the playing position directly, because asking the
    // pipeline walks all of its elements, and the spectrum asks 25 times a second.
    GstPtr<GstElement> sink;
    PlayingPosition position;
    SourcePtr busWatch;
    GstElement* equalizer = nullptr;  // owned by the pipeline
    bool hasEqualizer = false;
    int percent = -1;
    bool created = false, failed = false, ended = false;
    bool wantPlaying = false, stopped = false, rebufferArmed = false, rebuffering = false;
    int errorCode = 0;
    QString errorMessage;
    QString sinkTitle, earlyTitle, announcedTitle;
    bool hasSinkTitle = false, hasEarlyTitle = false;
    // ICY metadata: the demuxer exists, its metadata interval (bytes of audio between two
    // metadata blocks) and whether its first metadata block has been read.
    bool icy = false, firstMetadataRead = false;
    gint64 metadataInterval = 0, demuxedBytes = 0;
    AudioLibrary::TitleCallback onTitle;
    AudioLibrary::EndCallback onEnd;
    bool endReported = false;
    std::array<double, kEqualizerBands> gains{};
};

struct AudioLibrary::Impl {
    // Names one stream for the C callbacks; each callback owns its copy (freed by GLib or
    // GStreamer when the callback goes), so a late message of a freed stream still finds valid
    // data to ignore.
    struct StreamTag {
        Impl* impl;
        StreamHandle handle;
        static void destroy(gpointer tag) { delete static_cast<StreamTag*>(tag); }
        static void closureDestroy(gpointer tag, GClosure*) { destroy(tag); }
    };

    Impl();
    ~Impl();

    static gboolean onBusMessage(GstBus*, GstMessage* message, gpointer tag);
    static void onElementSetup(GstElement*, GstElement* element, gpointer tag);
    static void onDemuxPadAdded(GstElement* demux, GstPad* pad, gpointer tag);
    static void onTypeFound(GstElement*, guint, GstCaps* caps, gpointer tag);
    static GstPadProbeReturn onDemuxEvent(GstPad*, GstPadProbeInfo* info, gpointer tag);
    static GstPadProbeReturn onDemuxBuffer(GstPad*, GstPadProbeInfo* info, gpointer tag);

    void handleBusMessage(StreamHandle h, GstMessage* message);
    void handleError(StreamHandle h, GstMessage* message);
    void handleEnd(StreamHandle h);
    void handleBuffering(StreamHandle h, int percent);
    void handleCreated(StreamHandle h);
    void handleSinkTitle(StreamHandle h, GstMessage* message);
    void handleEarlyTitle(StreamHandle h, GstEvent* event);
    void handleIcyDemux(StreamHandle h, gint64 metadataInterval);
    void handleNeedsPlaybin(StreamHandle h);
    void handleNotSound(StreamHandle h, const GstCaps* caps);
    bool handleDemuxedBytes(StreamHandle h, gsize bytes);

    GstPtr<GstElement> buildPipeline(const QByteArray& url, StreamState& s);
    StreamHandle startStream(const QByteArray& url, PlayerChoice::Player player);
    StreamHandle openStream(const QByteArray& url, const Cancelled& cancelled);
    void startLive(const QByteArray& url, const Cancelled& cancelled);
    // Only the opening thread replaces `live`, under `mutex`, so others may use it under `mutex`.
    void replaceLive(std::unique_ptr<LiveStation> next);
    bool waitCreated(StreamHandle h, const Cancelled& cancelled);
    bool needsPlaybin(StreamHandle h) const;
    void changeState(StreamHandle h, GstState state, bool wantPlaying, bool stopped);
    void freeStream(StreamHandle h);
    StreamState* find(StreamHandle h) const {  // caller holds `mutex`
        return stream && stream->handle == h && h != 0 ? stream.get() : nullptr;
    }

    // Lock order: stateMutex, then mutex. stateMutex keeps the pipeline alive and serialises its
    // state changes; mutex guards the fields. Callbacks into the engine run with neither held.
    std::mutex stateMutex;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;

    int bufferMs = 6000;
    QByteArray caFile;
    std::unique_ptr<StreamState> stream;
    StreamHandle lastHandle = 0;
    int errorCode = 0;
    QString errorMessage;

    OutputDevices outputs;
    StreamTap tap;
    SourceSetup sources;
    // The station played through the live buffer (none when it is off, or the address serves
    // no sound it keeps); after `sources`, whose pacer its receiver uses.
    int liveMinutes = 0;
    QString livePath;
    std::unique_ptr<LiveStation> live;
    // Last, so that it is the first to go: no bus callback runs once the fields it uses are gone.
    BusThread busThread;
};

void AudioLibrary::prepareEnvironment() {
    IcyTitle::readLegacyTitlesAsWindows1251();
}

AudioLibrary::Impl::Impl() {
    prepareEnvironment();
    gst_init(nullptr, nullptr);
    registerEqualizerElement();
    PlaybackTuning::preferMpg123();
}

AudioLibrary::Impl::~Impl() {
    StreamHandle h = 0;
    {
        std::lock_guard lock(mutex);
        h = stream ? stream->handle : 0;
    }
    freeStream(h);
}

// Runs on the bus thread.
gboolean AudioLibrary::Impl::onBusMessage(GstBus*, GstMessage* message, gpointer tag) {
    auto* t = static_cast<StreamTag*>(tag);
    t->impl->handleBusMessage(t->handle, message);
    return TRUE;
}

// Runs on whichever thread adds the element to the pipeline.
void AudioLibrary::Impl::onElementSetup(GstElement*, GstElement* element, gpointer tag) {
    if (PlayerChoice::needsPlaybin(element)) {
        auto* t = static_cast<StreamTag*>(tag);
        t->impl->handleNeedsPlaybin(t->handle);
    }
    GstElementFactory* factory = gst_element_get_factory(element);
    if (factory != nullptr && g_str_equal(GST_OBJECT_NAME(factory), "typefind")) {
        g_signal_connect_data(element, "have-type", G_CALLBACK(&Impl::onTypeFound),
                              new StreamTag(*static_cast<StreamTag*>(tag)),
                              &StreamTag::closureDestroy, GConnectFlags(0));
    }
    if (factory != nullptr && g_str_equal(GST_OBJECT_NAME(factory), "icydemux")) {
        auto* t = static_cast<StreamTag*>(tag);
        t->impl->handleIcyDemux(t->handle, 0);
        GstPtr<GstPad> sink(gst_element_get_static_pad(element, "sink"));
        DetectionBuffer::attach(sink.get(), DetectionBuffer::icyDemuxerBytes);
        IcyMetadataGuard::attach(sink.get());
        g_signal_connect_data(element, "pad-added", G_CALLBACK(&Impl::onDemuxPadAdded),
                              new StreamTag(*t), &StreamTag::closureDestroy, GConnectFlags(0));
    }
}

// Runs on the streaming thread of a type finder, once it knows what the data is.
void AudioLibrary::Impl::onTypeFound(GstElement*, guint, GstCaps* caps, gpointer tag) {
    auto* t = static_cast<StreamTag*>(tag);
    t->impl->handleNotSound(t->handle, caps);
}

void AudioLibrary::Impl::handleNotSound(StreamHandle h, const GstCaps* caps) {
    if (!isNotSound(caps)) {
        return;
    }
    {
        std::lock_guard lock(mutex);
        StreamState* s = find(h);
        if (s == nullptr || s->created || s->failed) {
            return;
        }
        s->failed = true;
        s->errorCode = EngineError::NotSound;
        s->errorMessage = QStringLiteral("not an audio stream");
    }
    changed.notify_all();
}

// Runs on the streaming thread of the ICY demuxer, once its input caps (with the metadata
// interval) are known and before it sends anything.
void AudioLibrary::Impl::onDemuxPadAdded(GstElement* demux, GstPad* pad, gpointer tag) {
    auto* t = static_cast<StreamTag*>(tag);
    gint interval = 0;
    GstPtr<GstPad> sink(gst_element_get_static_pad(demux, "sink"));
    if (sink) {
        if (GstCaps* caps = gst_pad_get_current_caps(sink.get())) {
            gst_structure_get_int(gst_caps_get_structure(caps, 0), "metadata-interval", &interval);
            gst_caps_unref(caps);
        }
    }
    t->impl->handleIcyDemux(t->handle, interval);
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &Impl::onDemuxEvent,
                      new StreamTag(*t), &StreamTag::destroy);
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &Impl::onDemuxBuffer, new StreamTag(*t),
                      &StreamTag::destroy);
}

// Runs on the streaming thread of the ICY demuxer: note the title and return.
GstPadProbeReturn AudioLibrary::Impl::onDemuxEvent(GstPad*, GstPadProbeInfo* info, gpointer tag) {
    auto* t = static_cast<StreamTag*>(tag);
    t->impl->handleEarlyTitle(t->handle, GST_PAD_PROBE_INFO_EVENT(info));
    return GST_PAD_PROBE_OK;
}

// Runs on the streaming thread of the ICY demuxer: counts the audio until the first metadata
// block has been read, then goes away.
GstPadProbeReturn AudioLibrary::Impl::onDemuxBuffer(GstPad*, GstPadProbeInfo* info, gpointer tag) {
    auto* t = static_cast<StreamTag*>(tag);
    const gsize bytes = gst_buffer_get_size(GST_PAD_PROBE_INFO_BUFFER(info));
    return t->impl->handleDemuxedBytes(t->handle, bytes) ? GST_PAD_PROBE_REMOVE : GST_PAD_PROBE_OK;
}

void AudioLibrary::Impl::handleBusMessage(StreamHandle h, GstMessage* message) {
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR:
            handleError(h, message);
            break;
        case GST_MESSAGE_EOS:
            handleEnd(h);
            break;
        case GST_MESSAGE_BUFFERING: {
            int percent = 0;
            gst_message_parse_buffering(message, &percent);
            handleBuffering(h, percent);
            break;
        }
        case GST_MESSAGE_ASYNC_DONE:
            handleCreated(h);
            break;
        case GST_MESSAGE_TAG:
            // The sink posts a stream's tags when the audio they belong to plays.
            if (GST_IS_BASE_SINK(GST_MESSAGE_SRC(message))) {
                handleSinkTitle(h, message);
            }
            break;
        default:
            break;
    }
}

void AudioLibrary::Impl::handleError(StreamHandle h, GstMessage* message) {
    GError* raw = nullptr;
    gst_message_parse_error(message, &raw, nullptr);
    ErrorPtr error(raw);
    {
        std::lock_guard lock(mutex);
        StreamState* s = find(h);
        if (s != nullptr && !s->created) {
            s->failed = true;
            s->errorCode = errorNumber(error.get());
            s->errorMessage = QString::fromUtf8(error->message);
        }
    }
    changed.notify_all();
    handleEnd(h);  // after the stream was created, an error ends it like the server closing
}

void AudioLibrary::Impl::handleEnd(StreamHandle h) {
    EndCallback callback;
    {
        std::lock_guard lock(mutex);
        StreamState* s = find(h);
        if (s == nullptr) {
            return;
        }
        s->ended = true;
        if (s->created && s->onEnd && !s->endReported) {
            s->endReported = true;
            callback = s->onEnd;
        }
    }
    changed.notify_all();
    if (callback) {
        callback();
    }
}

// A stream that runs dry while playing pauses until its buffer is full again; the first start is
// the engine's decision (it plays above 75 %), so this only applies once the buffer was full.
void AudioLibrary::Impl::handleBuffering(StreamHandle h, int percent) {
    std::lock_guard stateLock(stateMutex);
    std::optional<GstState> next;
    GstElement* pipeline = nullptr;
    {
        std::lock_guard lock(mutex);
        StreamState* s = find(h);
        if (s == nullptr) {
            return;
        }
        s->percent = percent;
        s->created = true;
        if (s->wantPlaying && percent >= 100) {
            s->rebufferArmed = true;
            if (s->rebuffering) {
                s->rebuffering = false;
                next = GST_STATE_PLAYING;
            }
        } else if (s->wantPlaying && s->rebufferArmed && !s->rebuffering) {
            s->rebuffering = true;
            next = GST_STATE_PAUSED;
        }
        pipeline = s->pipeline.get();
    }
    changed.notify_all();
    if (next) {
        gst_element_set_state(pipeline, *next);
    }
}

void AudioLibrary::Impl::handleCreated(StreamHandle h) {
    {
        std::lock_guard lock(mutex);
        if (StreamState* s = find(h)) {
            s->created = true;
            s->prerolled = true;
        }
    }
    changed.notify_all();
}

void AudioLibrary::Impl::handleNeedsPlaybin(StreamHandle h) {
    {
        std::lock_guard lock(mutex);
        StreamState* s = find(h);
        if (s == nullptr || s->player != PlayerChoice::Player::Playbin3) {
            return;
        }
        s->needsPlaybin = true;
    }
    changed.notify_all();
}

void AudioLibrary::Impl::handleSinkTitle(StreamHandle h, GstMessage* message) {
    GstTagList* tags = nullptr;
    gst_message_parse_tag(message, &tags);
    bool found = false;
    const QString title = IcyTitle::fromTags(tags, &found);
    gst_tag_list_unref(tags);
    if (!found) {
        return;
    }
    TitleCallback callback;
    {
        std::lock_guard lock(mutex);
        StreamState* s = find(h);
        if (s == nullptr) {
            return;
        }
        s->sinkTitle = title;
        s->hasSinkTitle = true;
        if (title != s->announcedTitle) {
            callback = s->onTitle;
        }
    }
    if (callback) {
        callback();
    }
}

// The first title reaches the sink only once playback has started; the opening reads it here,
// straight from the demuxer, so it can be shown when the buffer is full.
void AudioLibrary::Impl::handleEarlyTitle(StreamHandle h, GstEvent* event) {
    if (GST_EVENT_TYPE(event) != GST_EVENT_TAG) {
        return;
    }
    GstTagList* tags = nullptr;
    gst_event_parse_tag(event, &tags);
    bool found = false;
    const QString title = IcyTitle::fromTags(tags, &found);
    {
        std::lock_guard lock(mutex);
        StreamState* s = find(h);
        if (!found || s == nullptr || s->hasEarlyTitle) {
            return;
        }
        s->earlyTitle = title;
        s->hasEarlyTitle = true;
    }
    changed.notify_all();
}

void AudioLibrary::Impl::handleIcyDemux(StreamHandle h, gint64 metadataInterval) {
    std::lock_guard lock(mutex);
    if (StreamState* s = find(h)) {
        s->icy = true;
        s->metadataInterval = std::max(s->metadataInterval, metadataInterval);
    }
}

// The demuxer sends a metadata block's title before the audio that follows the block, so once
// more audio than one interval has passed, the first block has been read. Returns true when
// counting is no longer needed.
bool AudioLibrary::Impl::handleDemuxedBytes(StreamHandle h, gsize bytes) {
    {
        std::lock_guard lock(mutex);
        StreamState* s = find(h);
        if (s == nullptr || s->metadataInterval <= 0) {
            return true;
        }
        s->demuxedBytes += gint64(bytes);
        if (s->demuxedBytes <= s->metadataInterval) {
            return false;
        }
        s->firstMetadataRead = true;
    }
    changed.notify_all();
    return true;
}

GstPtr<GstElement> AudioLibrary::Impl::buildPipeline(const QByteArray& url, StreamState& s) {
    GstPtr<GstElement> pipeline =
        adopt(gst_element_factory_make(PlayerChoice::factory(s.player), nullptr));
    StreamTap::Filter filter = tap.buildFilter();
    GstPtr<GstElement> sink = outputs.createSink();
    if (!pipeline || filter.bin == nullptr || !sink) {
        return {};
    }
    GCharPtr uri(gst_uri_is_valid(url.constData()) ? g_strdup(url.constData())
                                                   : gst_filename_to_uri(url.constData(), nullptr));
    const gint64 bufferNs = gint64(bufferMs / PlayerChoice::highWatermark(s.player)) * GST_MSECOND;
    // Played from the live buffer, the sound waits in the buffer file, not in the pipeline.
    gst_util_set_object_arg(G_OBJECT(pipeline.get()), "flags",
                            live ? "audio+soft-volume" : "audio+soft-volume+buffering");
    g_object_set(pipeline.get(), "uri", uri.get(), "buffer-duration", bufferNs, "audio-filter",
                 filter.bin, "audio-sink", sink.get(), nullptr);
    sources.connect(pipeline.get());
    if (live) {
        live->connect(pipeline.get(), bufferMs);
    }
    PlaybackTuning::tuneOutputs(pipeline.get());
    g_signal_connect_data(pipeline.get(), "element-setup", G_CALLBACK(&Impl::onElementSetup),
                          new StreamTag{this, s.handle}, &StreamTag::closureDestroy,
                          GConnectFlags(0));

    GstPtr<GstBus> bus(gst_element_get_bus(pipeline.get()));
    s.busWatch.reset(gst_bus_create_watch(bus.get()));
    g_source_set_callback(s.busWatch.get(), G_SOURCE_FUNC(&Impl::onBusMessage),
                          new StreamTag{this, s.handle}, &StreamTag::destroy);
    g_source_attach(s.busWatch.get(), busThread.context());
    s.sink = std::move(sink);
    s.equalizer = filter.equalizer;
    s.hasEqualizer = filter.hasEqualizer;
    return pipeline;
}

StreamHandle AudioLibrary::Impl::startStream(const QByteArray& url, PlayerChoice::Player player) {
    auto state = std::make_unique<StreamState>();
    state->player = player;
    StreamHandle h = 0;
    {
        std::lock_guard lock(mutex);
        h = state->handle = ++lastHandle;
    }
    state->pipeline = buildPipeline(url, *state);
    if (!state->pipeline) {
        std::lock_guard lock(mutex);
        errorCode = EngineError::LibraryBase + int(GST_LIBRARY_ERROR_INIT);
        errorMessage = QStringLiteral("sound elements missing");
        return 0;
    }
    std::lock_guard stateLock(stateMutex);
    GstElement* pipeline = state->pipeline.get();
    {
        std::lock_guard lock(mutex);
        stream = std::move(state);
    }
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    return h;
}

// True once the stream is created, or once playbin3 found that it cannot play it.
bool AudioLibrary::Impl::waitCreated(StreamHandle h, const Cancelled& cancelled) {
    const auto decided = [&] {
        const StreamState* s = find(h);
        return s == nullptr || s->created || s->failed || s->needsPlaybin;
    };
    const auto until = std::chrono::steady_clock::now() + kCreateTimeout;
    std::unique_lock lock(mutex);
    while (!decided() && std::chrono::steady_clock::now() < until) {
        if (cancelled && cancelled()) {
            errorCode = EngineError::Cancelled;
            errorMessage = QStringLiteral("opening cancelled");
            return false;
        }
        changed.wait_for(lock, kCancelPoll, decided);
    }
    const StreamState* s = find(h);
    if (s != nullptr && (s->created || s->needsPlaybin)) {
        return true;
    }
    errorCode = s != nullptr && s->failed ? s->errorCode : EngineError::Timeout;
    errorMessage =
        s != nullptr && s->failed ? s->errorMessage : QStringLiteral("no answer from the stream");
    return false;
}

bool AudioLibrary::Impl::needsPlaybin(StreamHandle h) const {
    std::lock_guard lock(mutex);
    const StreamState* s = find(h);
    return s != nullptr && s->needsPlaybin;
}

void AudioLibrary::Impl::changeState(StreamHandle h, GstState state, bool wantPlaying,
                                     bool stopped) {
    std::lock_guard stateLock(stateMutex);
    GstElement* pipeline = nullptr;
    {
        std::lock_guard lock(mutex);
        StreamState* s = find(h);
        if (s == nullptr) {
            return;
        }
        s->wantPlaying = wantPlaying;
        if (live && stopped != s->stopped) {
            stopped ? live->stopReceiving() : live->resumeReceiving();
        }
        s->stopped = stopped;
        s->rebuffering = false;
        s->rebufferArmed = s->rebufferArmed || (wantPlaying && s->percent >= 100);
        pipeline = s->pipeline.get();
    }
    sources.setPacing(wantPlaying);  // off before a pause or stop, so no read holds it up
    gst_element_set_state(pipeline, state);
}

void AudioLibrary::Impl::freeStream(StreamHandle h) {
    std::lock_guard stateLock(stateMutex);
    std::unique_ptr<StreamState> gone;
    {
        std::lock_guard lock(mutex);
        if (find(h) == nullptr) {
            return;
        }
        gone = std::move(stream);
    }
    changed.notify_all();
    sources.setPacing(false);
    gst_element_set_state(gone->pipeline.get(), GST_STATE_NULL);
    if (live) {
        live->pipelineGone();
    }
    tap.streamFreed();
}

AudioLibrary::AudioLibrary() : d(std::make_unique<Impl>()) {}
AudioLibrary::~AudioLibrary() = default;

bool AudioLibrary::canOpenOutput() const {
    return d->outputs.canOpenOutput();
}
QStringList AudioLibrary::devices() const {
    return d->outputs.names();
}
bool AudioLibrary::selectDevice(int index) {
    return d->outputs.select(index);
}
int AudioLibrary::selectedDevice() const {
    return d->outputs.selected();
}

void AudioLibrary::setProxy(const QByteArray& proxyText) {
    d->sources.setProxy(proxyText);
}

void AudioLibrary::setUserAgent(const QByteArray& agent) {
    d->sources.setUserAgent(agent);
}

void AudioLibrary::setCertificateAuthorities(const QByteArray& caFile) {
    d->sources.setCertificateAuthorities(caFile);
    std::lock_guard lock(d->mutex);
    d->caFile = caFile;
}

QByteArray AudioLibrary::certificateAuthorities() const {
    std::lock_guard lock(d->mutex);
    return d->caFile;
}

void AudioLibrary::setLiveBuffer(int minutes, const QString& path) {
    std::lock_guard lock(d->mutex);
    d->liveMinutes = minutes;
    d->livePath = path;
}

void AudioLibrary::setNetworkBufferMs(int milliseconds) {
    std::lock_guard lock(d->mutex);
    d->bufferMs = milliseconds;
}

StreamHandle AudioLibrary::open(const QByteArray& url, const Cancelled& cancelled) {
    StreamHandle previous = 0;
    {
        std::lock_guard lock(d->mutex);
        if (d->stream) {
            d->stream->onEnd = nullptr;  // replaced on purpose: not an end to report
            previous = d->stream->handle;
        }
    }
    d->freeStream(previous);
    d->replaceLive(nullptr);  // a new station: the buffer of the last one goes
    if (url.trimmed().isEmpty()) {
        std::lock_guard lock(d->mutex);
        d->errorCode = EngineError::NoAddress;
        d->errorMessage = QStringLiteral("no stream address");
        return 0;
    }
    d->startLive(url, cancelled);
    const StreamHandle h = d->openStream(url, cancelled);
    if (h == 0) {
        d->replaceLive(nullptr);
    }
    return h;
}

// A network station whose address serves sound plays through the live buffer; anything else
// (a playlist, HLS, a file, a failure) the ordinary way, which also reports why it failed.
void AudioLibrary::Impl::startLive(const QByteArray& url, const Cancelled& cancelled) {
    int minutes = 0;
    QString path;
    {
        std::lock_guard lock(mutex);
        minutes = liveMinutes;
        path = livePath;
    }
    const bool network = url.startsWith("http://") || url.startsWith("https://");
    if (minutes <= 0 || path.isEmpty() || !network) {
        return;
    }
    replaceLive(std::make_unique<LiveStation>(url, path, minutes, sources));
    if (!live->receivesSound(cancelled, kCreateTimeout)) {
        replaceLive(nullptr);
    }
}

void AudioLibrary::Impl::replaceLive(std::unique_ptr<LiveStation> next) {
    {
        std::lock_guard lock(mutex);
        std::swap(live, next);
    }
    next.reset();  // the old station ends outside the lock
}

bool AudioLibrary::recordFromBuffer(PcmListener& listener,
                                    std::function<void(const QString& message)> failed) {
    std::lock_guard lock(d->mutex);
    return d->live && d->live->startRecording(listener, std::move(failed));
}

void AudioLibrary::stopRecordingFromBuffer() {
    std::lock_guard lock(d->mutex);
    if (d->live) {
        d->live->stopRecording();
    }
}

StreamHandle AudioLibrary::Impl::openStream(const QByteArray& url, const Cancelled& cancelled) {
    // From the live buffer playbin holds only a few frames: the sound waits in the buffer file.
    StreamHandle h =
        startStream(url, live ? PlayerChoice::Player::Playbin : PlayerChoice::Player::Playbin3);
    bool created = h != 0 && waitCreated(h, cancelled);
    if (created && needsPlaybin(h)) {
        freeStream(h);
        h = startStream(url, PlayerChoice::Player::Playbin);
        created = h != 0 && waitCreated(h, cancelled);
    }
    if (!created) {
        freeStream(h);
        return 0;
    }
    return h;
}

int AudioLibrary::lastErrorCode() const {
    std::lock_guard lock(d->mutex);
    return d->errorCode;
}

QString AudioLibrary::lastErrorMessage() const {
    std::lock_guard lock(d->mutex);
    return d->errorMessage;
}

int AudioLibrary::bufferedPercent(StreamHandle h) const {
    std::lock_guard lock(d->mutex);
    const StreamState* s = d->find(h);
    return s != nullptr ? s->percent : -1;
}

int AudioLibrary::waitBufferedChange(StreamHandle h, int known, int timeoutMs) const {
    std::unique_lock lock(d->mutex);
    d->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        const StreamState* s = d->find(h);
        return s == nullptr || s->percent != known || s->ended;
    });
    const StreamState* s = d->find(h);
    return s != nullptr ? s->percent : -1;
}

bool AudioLibrary::downloadOver(StreamHandle h) const {
    std::lock_guard lock(d->mutex);
    const StreamState* s = d->find(h);
    return s == nullptr || s->ended;
}

// The sink answers a position query in stream time of the segment that also passes the tap, so
// the two clocks agree. The pipeline is queried without our locks (the query may wait for the
// streaming thread, which takes them) while references keep it alive.
std::int64_t AudioLibrary::playingStreamTimeNs(StreamHandle h) const {
    GstPtr<GstElement> pipeline, sink;
    PlayingPosition position;
    {
        std::lock_guard lock(d->mutex);
        const StreamState* s = d->find(h);
        if (s == nullptr || !s->sink) {
            return -1;
        }
        pipeline.reset(GST_ELEMENT(gst_object_ref(s->pipeline.get())));
        sink.reset(GST_ELEMENT(gst_object_ref(s->sink.get())));
        position = s->position;
    }
    if (const auto carried = position.carried(monotonicNs(), plays(pipeline.get()))) {
        return *carried;
    }
    gint64 asked = -1;
    if (!gst_element_query_position(sink.get(), GST_FORMAT_TIME, &asked) || asked < 0) {
        asked = -1;
    }
    const std::int64_t answeredAt = monotonicNs();
    std::lock_guard lock(d->mutex);
    if (StreamState* s = d->find(h)) {
        s->position.answered(asked, answeredAt);
    }
    return asked;
}

QString AudioLibrary::currentTitle(StreamHandle h, bool* hasTitle) const {
    std::lock_guard lock(d->mutex);
    StreamState* s = d->find(h);
    *hasTitle = s != nullptr && (s->hasSinkTitle || s->hasEarlyTitle);
    if (!*hasTitle) {
        return {};
    }
    s->announcedTitle = s->hasSinkTitle ? s->sinkTitle : s->earlyTitle;
    return s->announcedTitle;
}

bool AudioLibrary::waitFirstTitle(StreamHandle h, int timeoutMs) const {
    const auto decided = [&] {
        const StreamState* s = d->find(h);
        if (s == nullptr) {
            return true;
        }
        // playbin delivers an Ogg stream's first comments with its first sound.
        const bool noTitleToCome =
            !s->icy && (s->player == PlayerChoice::Player::Playbin3 || s->prerolled);
        return s->ended || noTitleToCome || s->hasEarlyTitle || s->hasSinkTitle ||
               s->firstMetadataRead;
    };
    std::unique_lock lock(d->mutex);
    return d->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), decided);
}

void AudioLibrary::setTitleCallback(StreamHandle h, TitleCallback cb) {
    std::lock_guard lock(d->mutex);
    if (StreamState* s = d->find(h)) {
        s->onTitle = std::move(cb);
    }
}

void AudioLibrary::setEndCallback(StreamHandle h, EndCallback cb) {
    EndCallback already;
    {
        std::lock_guard lock(d->mutex);
        StreamState* s = d->find(h);
        if (s == nullptr) {
            return;
        }
        s->onEnd = std::move(cb);
        // A stream that ended before anyone listened is reported now, so it is not lost.
        if (s->ended && !s->endReported && s->onEnd) {
            s->endReported = true;
            already = s->onEnd;
        }
    }
    if (already) {
        already();
    }
}

void AudioLibrary::play(StreamHandle h) {
    d->changeState(h, GST_STATE_PLAYING, true, false);
}
void AudioLibrary::pause(StreamHandle h) {
    d->changeState(h, GST_STATE_PAUSED, false, false);
}
void AudioLibrary::stop(StreamHandle h) {
    d->changeState(h, GST_STATE_READY, false, true);
}
void AudioLibrary::free(StreamHandle h) {
    d->freeStream(h);
}

bool AudioLibrary::isActive(StreamHandle h) const {
    std::lock_guard lock(d->mutex);
    const StreamState* s = d->find(h);
    return s != nullptr && s->wantPlaying && !s->ended;
}

bool AudioLibrary::isOpen(StreamHandle h) const {
    std::lock_guard lock(d->mutex);
    const StreamState* s = d->find(h);
    return s != nullptr && !s->stopped && !s->ended;
}

void AudioLibrary::setVolume(StreamHandle h, double linear) {
    std::lock_guard lock(d->mutex);
    if (StreamState* s = d->find(h)) {
        g_object_set(s->pipeline.get(), "volume", linear, nullptr);
    }
}

void AudioLibrary::setEqualizerEnabled(StreamHandle h, bool on) {
    std::lock_guard lock(d->mutex);
    StreamState* s = d->find(h);
    if (s != nullptr && s->hasEqualizer) {
        g_object_set(s->equalizer, "enabled", gboolean(on), nullptr);
    }
}

void AudioLibrary::setEqualizerGain(StreamHandle h, int band, double gainDb) {
    std::lock_guard lock(d->mutex);
    StreamState* s = d->find(h);
    if (s == nullptr || band < 0 || band >= kEqualizerBands) {
        return;
    }
    s->gains[std::size_t(band)] = gainDb;
    if (s->hasEqualizer) {
        const QByteArray property = "band" + QByteArray::number(band);
        g_object_set(s->equalizer, property.constData(), gainDb, nullptr);
    }
}

double AudioLibrary::equalizerGain(StreamHandle h, int band) const {
    std::lock_guard lock(d->mutex);
    const StreamState* s = d->find(h);
    return s != nullptr && band >= 0 && band < kEqualizerBands ? s->gains[std::size_t(band)] : 0.0;
}

void AudioLibrary::setPcmListener(PcmListener* listener) {
    d->tap.setListener(listener);
}
