/*
 * Opens one GStreamer pipeline at a time and carries out what is asked of it by handle. An opening
 * frees the former stream, tries a live-buffer station for a network address, starts a pipeline
 * towards PAUSED and waits until the stream is marked as created or failed. Two locks guard the
 * shared stream: stateMutex covers state changes, freeing and time shifts, and mutex covers the
 * fields. Where both are needed stateMutex comes first; the other order could deadlock. Waiting
 * methods sleep on current.changed and look the handle up again on waking.
 */
#include "playback/AudioLibrary.h"

#include "playback/BusThread.h"
#include "playback/EqualizerElement.h"
#include "playback/GstHandles.h"
#include "playback/IcyTitle.h"
#include "playback/LiveStation.h"
#include "playback/OutputDevices.h"
#include "playback/PipelineEvents.h"
#include "playback/PlaybackTuning.h"
#include "playback/SourceSetup.h"
#include "playback/StreamTap.h"

#include <chrono>

using namespace gsthandles;
using StreamHandle = AudioLibrary::StreamHandle;

namespace {

// The stream must be connected and its data flowing within this time.
constexpr auto kCreateTimeout = std::chrono::seconds(15);
// How often an opening asks whether it was cancelled while it waits for its stream.
constexpr auto kCancelPoll = std::chrono::milliseconds(50);

std::int64_t monotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Playing with no state change under way: the position moves with the clock.
bool plays(GstElement* pipeline) {
    // Both fields are read under the object's lock, so they belong to the same moment. A pipeline
    // on its way from PLAYING to PAUSED still has PLAYING as its state, but a pending one too, and
    // counts as not playing.
    GST_OBJECT_LOCK(pipeline);
    const bool playing = GST_STATE(pipeline) == GST_STATE_PLAYING &&
                         GST_STATE_PENDING(pipeline) == GST_STATE_VOID_PENDING;
    GST_OBJECT_UNLOCK(pipeline);
    return playing;
}

}  // namespace

// Members are destroyed in reverse order of declaration, so a field that uses another has to come
// after it; moving one can leave a callback or a receiver with a dead object.
struct AudioLibrary::Impl {
    Impl();
    ~Impl();

    GstPtr<GstElement> buildPipeline(const QByteArray& url, StreamState& s);
    StreamHandle startStream(const QByteArray& url, PlayerChoice::Player player);
    StreamHandle openStream(const QByteArray& url, const Cancelled& cancelled);
    void startLive(const QByteArray& url, const Cancelled& cancelled);
    // Only the opening thread replaces `live`, under `current.mutex`, so others may use it under
    // that lock.
    void replaceLive(std::unique_ptr<LiveStation> next);
    bool waitCreated(StreamHandle h, const Cancelled& cancelled);
    bool needsPlaybin(StreamHandle h) const;
    void changeState(StreamHandle h, GstState state, bool wantPlaying, bool stopped);
    void freeStream(StreamHandle h);
    // The live station of `h` while `h` is current; the caller holds current.stateMutex.
    LiveStation* liveOf(StreamHandle h);

    CurrentStream current;

    int bufferMs = 6000;
    QByteArray caFile;
    // startStream counts up before use, so the first stream gets 1 and 0 can mean no stream.
    StreamHandle lastHandle = 0;
    int errorCode = 0;
    QString errorMessage;

    OutputDevices outputs;
    StreamTap tap;
    SourceSetup sources;
    PipelineEvents events{current};
    // The station played through the live buffer (none when it is off, or the address serves
    // no sound it keeps); after `sources`, whose pacer its receiver uses.
    int liveMinutes = 0;
    QString livePath;
    std::unique_ptr<LiveStation> live;
    AudioLibrary::ShiftListener shiftListener;  // guarded by current.mutex
    // Last, so that it is the first to go: no bus callback runs once the fields it uses are gone.
    BusThread busThread;
};

void AudioLibrary::prepareEnvironment() {
    IcyTitle::readLegacyTitlesAsWindows1251();
}

// The environment is set before gst_init so that GStreamer finds it in place; the calls after it
// rely on an initialised library.
AudioLibrary::Impl::Impl() {
    prepareEnvironment();
    gst_init(nullptr, nullptr);
    registerEqualizerElement();
    PlaybackTuning::preferMpg123();
}

// The stream is shut down here, while all members still exist, because a running pipeline uses the
// tap, the sources and the live station.
AudioLibrary::Impl::~Impl() {
    StreamHandle h = 0;
    {
        std::lock_guard lock(current.mutex);
        h = current.stream ? current.stream->handle : 0;
    }
    freeStream(h);
}

// Builds the pipeline without starting it and fills s with the parts later calls need. Everything
// is connected before startStream raises the state, since playbin creates its source during that
// change. Returns an empty pointer when the player, the filter or the sink cannot be made.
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
    // The buffer counts as full at the high watermark, a share of this length, so the wanted time
    // is divided by that share: with a share of 0.5, 6000 ms would become 12000 ms.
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
    events.attach(pipeline.get(), s, busThread.context());
    s.sink = std::move(sink);
    s.equalizer = filter.equalizer;
    s.hasEqualizer = filter.hasEqualizer;
    return pipeline;
}

// Makes a new pipeline the current stream and starts it towards PAUSED; waitCreated then waits for
// the outcome. The caller must have freed the former stream. Returns 0 with the error set when an
// element is missing.
StreamHandle AudioLibrary::Impl::startStream(const QByteArray& url, PlayerChoice::Player player) {
    auto state = std::make_unique<StreamState>();
    state->player = player;
    StreamHandle h = 0;
    {
        std::lock_guard lock(current.mutex);
        h = state->handle = ++lastHandle;
    }
    state->pipeline = buildPipeline(url, *state);
    if (!state->pipeline) {
        std::lock_guard lock(current.mutex);
        errorCode = EngineError::LibraryBase + int(GST_LIBRARY_ERROR_INIT);
        errorMessage = QStringLiteral("sound elements missing");
        return 0;
    }
    // Held from publishing the stream until its state is requested, so a play or free from another
    // thread cannot come in between.
    std::lock_guard stateLock(current.stateMutex);
    GstElement* pipeline = state->pipeline.get();
    {
        std::lock_guard lock(current.mutex);
        current.stream = std::move(state);
    }
    // PAUSED connects and prepares the first sound without playing it. The call is made outside
    // current.mutex because it may wait for streaming threads that take that lock.
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    return h;
}

// True once the stream is created, or once playbin3 found that it cannot play it.
bool AudioLibrary::Impl::waitCreated(StreamHandle h, const Cancelled& cancelled) {
    // A stream that is gone counts as decided, so freeing it from another thread ends the wait.
    const auto decided = [&] {
        const StreamState* s = current.find(h);
        return s == nullptr || s->created || s->failed || s->needsPlaybin;
    };
    const auto until = std::chrono::steady_clock::now() + kCreateTimeout;
    std::unique_lock lock(current.mutex);
    while (!decided() && std::chrono::steady_clock::now() < until) {
        // Asked with current.mutex held, so the callback must not call methods of this object that
        // take that lock.
        if (cancelled && cancelled()) {
            errorCode = EngineError::Cancelled;
            errorMessage = QStringLiteral("opening cancelled");
            return false;
        }
        // Sleeps in slices: a notified change ends a slice early, otherwise the question about
        // cancelling is put again after 50 ms.
        current.changed.wait_for(lock, kCancelPoll, decided);
    }
    const StreamState* s = current.find(h);
    if (s != nullptr && (s->created || s->needsPlaybin)) {
        return true;
    }
    // A stream freed during the wait has no error of its own left and is reported as a timeout.
    errorCode = s != nullptr && s->failed ? s->errorCode : EngineError::Timeout;
    errorMessage =
        s != nullptr && s->failed ? s->errorMessage : QStringLiteral("no answer from the stream");
    return false;
}

// waitCreated answers true both for a created stream and for one that playbin3 cannot play;
// openStream asks here which it was.
bool AudioLibrary::Impl::needsPlaybin(StreamHandle h) const {
    std::lock_guard lock(current.mutex);
    const StreamState* s = current.find(h);
    return s != nullptr && s->needsPlaybin;
}

// Common path of play, pause and stop. The flags are recorded under current.mutex, then the
// pipeline is moved with just stateMutex held. That lock also keeps freeStream out, so the plain
// pipeline pointer stays valid in between.
void AudioLibrary::Impl::changeState(StreamHandle h, GstState state, bool wantPlaying,
                                     bool stopped) {
    std::lock_guard stateLock(current.stateMutex);
    GstElement* pipeline = nullptr;
    {
        std::lock_guard lock(current.mutex);
        StreamState* s = current.find(h);
        if (s == nullptr) {
            return;
        }
        s->wantPlaying = wantPlaying;
        // Reception is switched when stopped really changes: pause and play leave the station
        // receiving, while stop ends reception and the next play resumes it.
        if (live && stopped != s->stopped) {
            stopped ? live->stopReceiving() : live->resumeReceiving();
        }
        if (live) {
            live->setPlaying(wantPlaying);
        }
        s->stopped = stopped;
        s->rebuffering = false;
        // Once set it stays set here: play at 100 percent arms it, play at 40 percent leaves it as
        // it was.
        s->rebufferArmed = s->rebufferArmed || (wantPlaying && s->percent >= 100);
        pipeline = s->pipeline.get();
    }
    sources.setPacing(wantPlaying);  // off before a pause or stop, so no read holds it up
    gst_element_set_state(pipeline, state);
}

// Takes the stream out of current before shutting it down, so its handle finds nothing from then
// on. An unknown handle, 0 included, changes nothing, which lets callers free without checking.
void AudioLibrary::Impl::freeStream(StreamHandle h) {
    std::lock_guard stateLock(current.stateMutex);
    std::unique_ptr<StreamState> gone;
    {
        std::lock_guard lock(current.mutex);
        if (current.find(h) == nullptr) {
            return;
        }
        gone = std::move(current.stream);
    }
    // Wakes the waiting methods, which find the handle gone instead of sleeping until their
    // timeout.
    current.changed.notify_all();
    sources.setPacing(false);
    // Going to NULL waits for the streaming threads to stop, so it happens outside current.mutex,
    // and the live station and the tap are told afterwards, when no more sound arrives.
    gst_element_set_state(gone->pipeline.get(), GST_STATE_NULL);
    if (live) {
        live->pipelineGone();
    }
    tap.streamFreed();
}

AudioLibrary::AudioLibrary() : d(std::make_unique<Impl>()) {}
// Defined where Impl is complete, which unique_ptr needs in order to delete it.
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
    std::lock_guard lock(d->current.mutex);
    d->caFile = caFile;
}

QByteArray AudioLibrary::certificateAuthorities() const {
    std::lock_guard lock(d->current.mutex);
    return d->caFile;
}

void AudioLibrary::setLiveBuffer(int minutes, const QString& path) {
    std::lock_guard lock(d->current.mutex);
    d->liveMinutes = minutes;
    d->livePath = path;
}

void AudioLibrary::setNetworkBufferMs(int milliseconds) {
    std::lock_guard lock(d->current.mutex);
    d->bufferMs = milliseconds;
}

// Frees the old stream, drops its live station, tries a new station and then starts the pipeline.
// The order matters: a pipeline may be reading from its live station, which must therefore outlast
// it. The old stream is gone even when the new opening fails.
StreamHandle AudioLibrary::open(const QByteArray& url, const Cancelled& cancelled) {
    StreamHandle previous = 0;
    {
        std::lock_guard lock(d->current.mutex);
        if (d->current.stream) {
            d->current.stream->onEnd = nullptr;  // replaced on purpose: not an end to report
            previous = d->current.stream->handle;
        }
    }
    d->freeStream(previous);
    d->replaceLive(nullptr);  // a new station: the buffer of the last one goes
    if (url.trimmed().isEmpty()) {
        std::lock_guard lock(d->current.mutex);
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
        std::lock_guard lock(current.mutex);
        minutes = liveMinutes;
        path = livePath;
    }
    const bool network = url.startsWith("http://") || url.startsWith("https://");
    if (minutes <= 0 || path.isEmpty() || !network) {
        return;
    }
    LiveStation::ShiftListener listener;
    {
        std::lock_guard lock(current.mutex);
        listener = shiftListener;
    }
    replaceLive(std::make_unique<LiveStation>(url, path, minutes, sources, std::move(listener)));
    // No error is set here. open goes on with openStream, which tries the address without the
    // buffer and asks again about cancelling.
    if (!live->receivesSound(cancelled, kCreateTimeout)) {
        replaceLive(nullptr);
    }
}

void AudioLibrary::Impl::replaceLive(std::unique_ptr<LiveStation> next) {
    {
        std::lock_guard lock(current.mutex);
        std::swap(live, next);
    }
    next.reset();  // the old station ends outside the lock
}

bool AudioLibrary::recordFromBuffer(PcmListener& listener,
                                    std::function<void(const QString& message)> failed) {
    std::lock_guard lock(d->current.mutex);
    return d->live && d->live->startRecording(listener, std::move(failed));
}

void AudioLibrary::stopRecordingFromBuffer() {
    std::lock_guard lock(d->current.mutex);
    if (d->live) {
        d->live->stopRecording();
    }
}

// Without a live station playbin3 is tried first, and playbin takes over when the stream is marked
// as needing it. Each wait has its own 15 seconds, so an opening that falls back can spend about
// 30 in here.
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
    std::lock_guard lock(d->current.mutex);
    return d->errorCode;
}

QString AudioLibrary::lastErrorMessage() const {
    std::lock_guard lock(d->current.mutex);
    return d->errorMessage;
}

int AudioLibrary::bufferedPercent(StreamHandle h) const {
    std::lock_guard lock(d->current.mutex);
    const StreamState* s = d->current.find(h);
    return s != nullptr ? s->percent : -1;
}

// The end of the stream also ends the wait, so the result can equal known before the time is up;
// downloadOver tells the cases apart.
int AudioLibrary::waitBufferedChange(StreamHandle h, int known, int timeoutMs) const {
    std::unique_lock lock(d->current.mutex);
    d->current.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        const StreamState* s = d->current.find(h);
        return s == nullptr || s->percent != known || s->ended;
    });
    const StreamState* s = d->current.find(h);
    return s != nullptr ? s->percent : -1;
}

bool AudioLibrary::downloadOver(StreamHandle h) const {
    std::lock_guard lock(d->current.mutex);
    const StreamState* s = d->current.find(h);
    return s == nullptr || s->ended;
}

// The sink answers a position query in stream time of the segment that also passes the tap, so
// the two clocks agree. The pipeline is queried without our locks (the query may wait for the
// streaming thread, which takes them) while references keep it alive.
std::int64_t AudioLibrary::playingStreamTimeNs(StreamHandle h) const {
    // Declared outside the locked block, so that these references last through the query even if
    // the stream is freed meanwhile.
    GstPtr<GstElement> pipeline, sink;
    PlayingPosition position;
    {
        std::lock_guard lock(d->current.mutex);
        const StreamState* s = d->current.find(h);
        if (s == nullptr || !s->sink) {
            return -1;
        }
        pipeline.reset(GST_ELEMENT(gst_object_ref(s->pipeline.get())));
        sink.reset(GST_ELEMENT(gst_object_ref(s->sink.get())));
        position = s->position;
    }
    // When an earlier answer can be carried forward by the clock, the query is saved.
    if (const auto carried = position.carried(monotonicNs(), plays(pipeline.get()))) {
        return *carried;
    }
    gint64 asked = -1;
    if (!gst_element_query_position(sink.get(), GST_FORMAT_TIME, &asked) || asked < 0) {
        asked = -1;
    }
    // Stamped right after the answer, so that later calls can count on from this moment. The
    // stream is looked up again because it may have been freed during the query.
    const std::int64_t answeredAt = monotonicNs();
    std::lock_guard lock(d->current.mutex);
    if (StreamState* s = d->current.find(h)) {
        s->position.answered(asked, answeredAt);
    }
    return asked;
}

// The sink's title wins over the early one, and the stream remembers the title handed out.
// hasTitle is always written, so it must not be null.
QString AudioLibrary::currentTitle(StreamHandle h, bool* hasTitle) const {
    std::lock_guard lock(d->current.mutex);
    StreamState* s = d->current.find(h);
    *hasTitle = s != nullptr && (s->hasSinkTitle || s->hasEarlyTitle);
    if (!*hasTitle) {
        return {};
    }
    s->announcedTitle = s->hasSinkTitle ? s->sinkTitle : s->earlyTitle;
    return s->announcedTitle;
}

// False means the time ran out undecided. A stream without ICY metadata on playbin3 is decided at
// once; an ICY stream waits for a title, its first metadata or its end.
bool AudioLibrary::waitFirstTitle(StreamHandle h, int timeoutMs) const {
    const auto decided = [&] {
        const StreamState* s = d->current.find(h);
        if (s == nullptr) {
            return true;
        }
        // playbin delivers an Ogg stream's first comments with its first sound.
        const bool noTitleToCome =
            !s->icy && (s->player == PlayerChoice::Player::Playbin3 || s->prerolled);
        return s->ended || noTitleToCome || s->hasEarlyTitle || s->hasSinkTitle ||
               s->firstMetadataRead;
    };
    std::unique_lock lock(d->current.mutex);
    return d->current.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), decided);
}

void AudioLibrary::setTitleCallback(StreamHandle h, TitleCallback cb) {
    std::lock_guard lock(d->current.mutex);
    if (StreamState* s = d->current.find(h)) {
        s->onTitle = std::move(cb);
    }
}

void AudioLibrary::setWaitCallback(StreamHandle h, WaitCallback cb) {
    std::lock_guard lock(d->current.mutex);
    if (StreamState* s = d->current.find(h)) {
        s->onWait = std::move(cb);
    }
}

// An end that came before the registration is reported from here, on the caller's thread rather
// than the bus thread.
void AudioLibrary::setEndCallback(StreamHandle h, EndCallback cb) {
    EndCallback already;
    {
        std::lock_guard lock(d->current.mutex);
        StreamState* s = d->current.find(h);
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
        // Called after the lock is released, so the callback may use this object.
        already();
    }
}

// The pointer stays valid after current.mutex is released: live is replaced while no stream is
// current, and freeing the current one needs the stateMutex the caller holds.
LiveStation* AudioLibrary::Impl::liveOf(StreamHandle h) {
    std::lock_guard lock(current.mutex);
    return current.find(h) != nullptr ? live.get() : nullptr;
}

void AudioLibrary::setShiftListener(ShiftListener listener) {
    std::lock_guard lock(d->current.mutex);
    d->shiftListener = std::move(listener);
}

ShiftPosition AudioLibrary::shiftPosition(StreamHandle h) const {
    std::lock_guard stateLock(d->current.stateMutex);
    LiveStation* station = d->liveOf(h);
    return station != nullptr ? station->where() : ShiftPosition{};
}

void AudioLibrary::shiftBy(StreamHandle h, std::chrono::milliseconds by) {
    // Held for the whole jump, so a play, stop or free cannot run in the middle of it.
    std::lock_guard stateLock(d->current.stateMutex);
    if (LiveStation* station = d->liveOf(h)) {
        station->shiftBy(by);
    }
}

void AudioLibrary::shiftTo(StreamHandle h, std::chrono::milliseconds position) {
    std::lock_guard stateLock(d->current.stateMutex);
    if (LiveStation* station = d->liveOf(h)) {
        station->shiftTo(position);
    }
}

void AudioLibrary::shiftToLive(StreamHandle h) {
    std::lock_guard stateLock(d->current.stateMutex);
    if (LiveStation* station = d->liveOf(h)) {
        station->shiftToLive();
    }
}

void AudioLibrary::play(StreamHandle h) {
    d->changeState(h, GST_STATE_PLAYING, true, false);
}
void AudioLibrary::pause(StreamHandle h) {
    d->changeState(h, GST_STATE_PAUSED, false, false);
}
// READY drops the connection but keeps the pipeline and its handle, so play can start it again.
void AudioLibrary::stop(StreamHandle h) {
    d->changeState(h, GST_STATE_READY, false, true);
}
void AudioLibrary::free(StreamHandle h) {
    d->freeStream(h);
}

// Goes by the last command, not by the pipeline's real state, so a stream waiting for its buffer
// still counts as active.
bool AudioLibrary::isActive(StreamHandle h) const {
    std::lock_guard lock(d->current.mutex);
    const StreamState* s = d->current.find(h);
    return s != nullptr && s->wantPlaying && !s->ended;
}

bool AudioLibrary::isOpen(StreamHandle h) const {
    std::lock_guard lock(d->current.mutex);
    const StreamState* s = d->current.find(h);
    return s != nullptr && !s->stopped && !s->ended;
}

void AudioLibrary::setVolume(StreamHandle h, double linear) {
    std::lock_guard lock(d->current.mutex);
    if (StreamState* s = d->current.find(h)) {
        g_object_set(s->pipeline.get(), "volume", linear, nullptr);
    }
}

void AudioLibrary::setEqualizerEnabled(StreamHandle h, bool on) {
    std::lock_guard lock(d->current.mutex);
    StreamState* s = d->current.find(h);
    if (s != nullptr && s->hasEqualizer) {
        g_object_set(s->equalizer, "enabled", gboolean(on), nullptr);
    }
}

void AudioLibrary::setEqualizerGain(StreamHandle h, int band, double gainDb) {
    std::lock_guard lock(d->current.mutex);
    StreamState* s = d->current.find(h);
    if (s == nullptr || band < 0 || band >= kEqualizerBands) {
        return;
    }
    // Stored even without an equalizer element, so equalizerGain returns what was set.
    s->gains[std::size_t(band)] = gainDb;
    if (s->hasEqualizer) {
        // Band 3, for example, is the property "band3".
        const QByteArray property = "band" + QByteArray::number(band);
        g_object_set(s->equalizer, property.constData(), gainDb, nullptr);
    }
}

double AudioLibrary::equalizerGain(StreamHandle h, int band) const {
    std::lock_guard lock(d->current.mutex);
    const StreamState* s = d->current.find(h);
    return s != nullptr && band >= 0 && band < kEqualizerBands ? s->gains[std::size_t(band)] : 0.0;
}

void AudioLibrary::setPcmListener(PcmListener* listener) {
    // Takes no handle, because the same tap supplies the filter for each pipeline that is built.
    d->tap.setListener(listener);
}
