#include "playback/TMultimedia.h"

#include "core/Notifier.h"
#include "core/TRConfig.h"
#include "platform/Environment.h"
#include "platform/HttpClient.h"
#include "platform/RegStore.h"
#include "playback/StationOpener.h"
#include "playback/Treconnect.h"

#include <chrono>
#include <thread>

std::atomic<bool> abortOpening{false};
TMultimedia* Multimedia = nullptr;

namespace {

// Playback starts once more than this share of the network buffer is filled.
constexpr int kStartPercent = 75;
// How often the buffering wait looks at the abort flag while the percentage stands still.
constexpr int kBufferPollMs = 50;
// The longest wait for the first title of a stream with ICY metadata once its buffer is full.
constexpr auto kFirstTitleWait = std::chrono::milliseconds(2500);
constexpr int kEqualizerBands = 10;
constexpr auto kWorkersEndWait = std::chrono::seconds(10);
constexpr float kFlatPosition = 15.0f;

bool isBlank(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() > 0x20 && !c.isSpace()) {
            return false;
        }
    }
    return true;
}

}  // namespace

TMultimedia::TMultimedia() {
    if (RConfig != nullptr) {
        model_.setVolume(RConfig->mVolume);
    }
    library.setShiftListener([this](const ShiftPosition& shift) { followShift(shift); });
    openOutput();
}

// Nothing may outlive the object: the wait has no bound here.
TMultimedia::~TMultimedia() {
    close();
    waitForWorkers(std::chrono::steady_clock::time_point::max());
}

// Every worker ends within moments once `closing` is set; the bound only keeps a stuck sound
// system from holding up the end of the program.
void TMultimedia::close() {
    {
        std::lock_guard lock(mutex);  // no opening starts once this is set
        closing = true;
    }
    RestartChannel = true;
    abortOpening = true;
    waitForWorkers(std::chrono::steady_clock::now() + kWorkersEndWait);
    freeStream();
    model_.setState(PlayerModel::State::Stopped);
}

// Opens the output stored in "idDev"; a device that is gone falls back to the default output.
void TMultimedia::openOutput() {
    int device = -1;
    try {
        device = RConfig != nullptr ? RConfig->outputDevice.get() : -1;
    } catch (const std::exception&) {
        device = -1;  // an unreadable value means the default output, as a missing one does
    }
    if (device >= 0 && !library.selectDevice(device)) {
        library.selectDevice(-1);
    }
    if (!library.canOpenOutput() && library.selectedDevice() >= 0) {
        library.selectDevice(-1);
    }
    if (!library.canOpenOutput()) {
        Notifier::plainMessage("Media - initialize device");
    }
}

void TMultimedia::setRecordingHooks(RecordingHooks hooks) {
    std::lock_guard lock(mutex);
    recordingHooks = std::move(hooks);
}

void TMultimedia::runCounted(const std::function<void()>& job) {
    {
        std::lock_guard lock(workersMutex);
        ++workers;
    }
    job();
    std::lock_guard lock(workersMutex);
    --workers;
    workersDone.notify_all();
}

void TMultimedia::startWorker(std::function<void()> job) {
    {
        std::lock_guard lock(workersMutex);
        ++workers;  // counted before the thread runs, so the destructor cannot miss it
    }
    std::thread([this, job = std::move(job)] {
        job();
        std::lock_guard lock(workersMutex);
        --workers;
        workersDone.notify_all();
    }).detach();
}

// No worker waits for the UI thread (they report through the model), so this one may simply wait.
void TMultimedia::waitForWorkers(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(workersMutex);
    workersDone.wait_until(lock, until, [this] { return workers == 0; });
}

bool TMultimedia::playChannel(const QByteArray& url) {
    RestartChannel = true;  // a new station is no attempt to get the lost one back
    pauseWanted_ = false;
    return requestOpening(&url, true);
}

bool TMultimedia::requestOpening(const QByteArray* url, bool replace) {
    std::lock_guard lock(mutex);
    if (closing || (!replace && StartTHREAD)) {
        return false;
    }
    if (url != nullptr) {
        urlBuff = *url;
    }
    requested_ = true;
    abortOpening = true;  // the opening in progress ends; the loop below opens this request
    if (!StartTHREAD.exchange(true)) {
        startWorker([this] { openingLoop(); });
    }
    return true;
}

// Takes the newest request; the flag StartTHREAD falls under the same lock, so a request posted
// while the loop ends is never lost.
bool TMultimedia::takeRequest(QByteArray& url) {
    std::lock_guard lock(mutex);
    if (!requested_ || closing) {
        StartTHREAD = false;
        return false;
    }
    requested_ = false;
    abortOpening = false;
    url = urlBuff;
    return true;
}

void TMultimedia::openingLoop() {
    QByteArray url;
    while (takeRequest(url)) {
        streamThreadProc(url);
    }
}

void TMultimedia::streamThreadProc(const QByteArray& url) {
    freeStream();
    model_.clearTitle();
    model_.setAddress(url);
    model_.setState(PlayerModel::State::Opening);
    model_.setShift({});
    if (RConfig != nullptr && RConfig->cCheckProxy) {
        setProxy();
    } else {
        std::lock_guard lock(mutex);
        Proxy.clear();
    }
    {
        std::lock_guard lock(mutex);
        library.setProxy(Proxy);
    }
    library.setUserAgent(Useragent);
    const int bufferSeconds = (RConfig != nullptr ? RConfig->cBuffer : 1) + 5;
    library.setNetworkBufferMs(bufferSeconds * 1000);
    library.setLiveBuffer(RConfig != nullptr ? RConfig->cLiveBuffer : 0,
                          platform::Environment::cacheFolder() + QStringLiteral("livebuffer"));

    StationOpener opener(
        library, [this](platform::HttpClient& client) { prepareClient(client); }, abortOpening);
    const StationOpener::Result opened = opener.open(url);
    const AudioLibrary::StreamHandle h = opened.handle;
    Stream = h;
    if (h == 0) {
        if (!opened.cancelled) {
            model_.setFailed(opened.errorNumber, opened.failure.noticeText());
        }
        return;
    }
    model_.setBuffering(-1);
    RestartChannel = true;
    if (!waitForBuffer(h) || !waitForFirstTitle(h)) {
        library.free(h);  // ended unplayed: its connection closes now
        return;
    }
    metastream();
    library.setTitleCallback(h, [this] { runCounted([this] { metaSyncProc(); }); });
    library.setEndCallback(h, [this] { runCounted([this] { endSyncProc(); }); });
    library.setWaitCallback(h, [this](int percent) { runCounted([&] { soundWaits(percent); }); });
    setvolume(RConfig != nullptr ? RConfig->mVolume.get() : 100);
    setEqual();
    if (activrecording) {
        recording(RConfig == nullptr || RConfig->cSlicetrack);
    }
    // Seekable from the start, so the desktop learns it together with the playing.
    if (pauseWanted_.exchange(false)) {
        library.pause(h);
        model_.setShift(library.shiftPosition(h));
        model_.setState(PlayerModel::State::Paused);
        return;
    }
    library.play(h);
    model_.setShift(library.shiftPosition(h));
    model_.setState(PlayerModel::State::Playing);
}

// A playlist is fetched as the program fetches everything else: with its proxy and user agent.
void TMultimedia::prepareClient(platform::HttpClient& client) const {
    client.setUserAgent(QString::fromUtf8(Useragent));
    if (RConfig != nullptr) {
        RConfig->setproxy(client);
    }
}

// The buffering wait: reports each new percentage and ends above 75 %, when the download is
// over, or unplayed when another play request or Stop arrives (abortOpening) or the stream was
// freed.
bool TMultimedia::waitForBuffer(AudioLibrary::StreamHandle h) {
    int percent = library.bufferedPercent(h);
    if (percent < 0) {
        return true;  // the stream reports no buffering: nothing to wait for
    }
    int shown = -1;
    while (percent >= 0) {
        if (percent != shown) {
            model_.setBuffering(percent);
            shown = percent;
        }
        if (abortOpening) {
            return false;
        }
        if (percent > kStartPercent || library.downloadOver(h)) {
            return true;
        }
        percent = library.waitBufferedChange(h, percent, kBufferPollMs);
    }
    return false;  // freed meanwhile
}

// A stream with ICY metadata carries its first title after the first metadata interval of audio,
// which may not have arrived when the buffer is full: waiting for it a little keeps the opening
// from showing an empty title just before the real one. Streams without metadata do not wait.
// Ends unplayed, like the buffering wait, when another play request arrives.
bool TMultimedia::waitForFirstTitle(AudioLibrary::StreamHandle h) {
    const auto until = std::chrono::steady_clock::now() + kFirstTitleWait;
    while (!library.waitFirstTitle(h, kBufferPollMs)) {
        if (abortOpening) {
            return false;
        }
        if (std::chrono::steady_clock::now() >= until) {
            break;
        }
    }
    return !abortOpening;
}

// A pause while the station still opens is kept: the opening ends paused, and Play goes on from
// there. A pause while the playing sound waits for its buffer pauses it.
void TMultimedia::pause() {
    if (StartTHREAD) {
        pauseWanted_ = true;  // an opening, or a lost station's reopening, has not played yet
    }
    if (Stream != 0) {
        const bool played = library.isActive(Stream);
        library.pause(Stream);
        const PlayerModel::State state = model_.state();
        if (state == PlayerModel::State::Playing ||
            (played && state == PlayerModel::State::Buffering)) {
            model_.setState(PlayerModel::State::Paused);
        }
    }
}

void TMultimedia::resume() {
    pauseWanted_ = false;
    library.play(Stream);
    if (library.isOpen(Stream)) {
        model_.setState(PlayerModel::State::Playing);
    }
}

// Runs on a thread of the live buffer. A stopped station, or one still opening, has no place to
// move in.
void TMultimedia::followShift(const ShiftPosition& shift) {
    const PlayerModel::State state = model_.state();
    const bool sounding =
        state == PlayerModel::State::Playing || state == PlayerModel::State::Paused;
    model_.setShift(sounding ? shift : ShiftPosition{});
}

bool TMultimedia::canShift() const {
    return library.shiftPosition(Stream).seekable;
}

void TMultimedia::shiftBy(std::chrono::milliseconds by) {
    library.shiftBy(Stream, by);
    tellJump();
}

void TMultimedia::shiftTo(std::chrono::milliseconds position) {
    library.shiftTo(Stream, position);
    tellJump();
}

void TMultimedia::goLive() {
    library.shiftToLive(Stream);
    tellJump();
}

void TMultimedia::tellJump() {
    const ShiftPosition shift = library.shiftPosition(Stream);
    if (shift.seekable) {
        followShift(shift);
        model_.tellJump(shift.positionMs);
    }
}

void TMultimedia::stop() {
    {
        std::lock_guard lock(mutex);
        requested_ = false;
        abortOpening = true;
    }
    pauseWanted_ = false;
    RestartChannel = true;
    if (Stream != 0) {
        library.stop(Stream);
    }
    model_.clearTitle();  // a stopped station has no track
    model_.setState(PlayerModel::State::Stopped);
    model_.setShift({});
}

void TMultimedia::freeStream() {
    if (Stream != 0) {
        library.free(Stream);
    }
}

void TMultimedia::setvolume(int vol) {
    library.setVolume(Stream, vol / 100.0);
    model_.setVolume(vol);
}

bool TMultimedia::isPlaying() const {
    return library.isActive(Stream);
}

bool TMultimedia::isOpen() const {
    return library.isOpen(Stream);
}

std::int64_t TMultimedia::playingStreamTimeNs() const {
    return library.playingStreamTimeNs(Stream);
}

QByteArray TMultimedia::currentUrl() const {
    std::lock_guard lock(mutex);
    return urlBuff;
}

QByteArray TMultimedia::proxyText(const QString& address, const QString& port, const QString& login,
                                  const QString& password) {
    QString text;
    const bool credentials = !login.isEmpty() && !password.isEmpty();
    const bool server = !address.isEmpty() && !port.isEmpty();
    if (credentials) {
        text = login + ":" + password + "@";
    }
    if (server) {
        text = (credentials ? text : QString()) + address + ":" + port;
    }
    QByteArray bytes = text.toLocal8Bit();
    while (bytes.size() > kProxyMax) {  // cut whole characters only
        text.chop(1);
        bytes = text.toLocal8Bit();
    }
    return bytes;
}

void TMultimedia::setProxy() {
    if (RConfig == nullptr) {
        return;
    }
    const QByteArray text =
        proxyText(RConfig->cAddres, RConfig->cPort, RConfig->cLogin, RConfig->cPassword);
    std::lock_guard lock(mutex);
    Proxy = text;
}

QString TMultimedia::metastream() {
    bool hasTitle = false;
    QString title = library.currentTitle(Stream, &hasTitle);
    if (hasTitle && isBlank(title)) {
        title = QStringLiteral("Unknown");
    }
    model_.setTitle(title);
    return title;
}

// Runs on the audio library's bus thread at every title change. A track recording is cut by the
// tap at the title's own sample (SoundChain), not here.
void TMultimedia::metaSyncProc() {
    metastream();
}

// Runs on the audio library's bus thread while a playing stream waits for its buffer: the
// percentage is shown only then (a reconnection the buffer bridges shows nothing).
void TMultimedia::soundWaits(int percent) {
    if (percent < 100) {
        model_.setBuffering(percent);
    } else if (model_.state() == PlayerModel::State::Buffering) {
        model_.setState(PlayerModel::State::Playing);
    }
}

// Runs on the audio library's bus thread when the stream ended.
void TMultimedia::endSyncProc() {
    startReconnect(false);
}

void TMultimedia::startReconnect(bool) {
    if (closing) {
        return;
    }
    RestartChannel = false;
    // The loop keeps the normal priority: on Linux the opening threads it starts, and the
    // streaming threads they start, would inherit a lowered one, so a reconnected station would
    // starve (and stutter) whenever the machine is busy. Sleeping between attempts costs nothing.
    startWorker([this] {
        Treconnect(RestartChannel, [this] { requestOpening(nullptr, false); }).Execute();
    });
}

bool TMultimedia::rec() {
    if (Stream == 0) {
        return true;
    }
    if (!library.isActive(Stream)) {
        return false;
    }
    activrecording = true;
    model_.setRecording(true);
    recording(RConfig == nullptr || RConfig->cSlicetrack);
    return true;
}

void TMultimedia::recording(bool slicetrack) {
    std::function<void(bool)> start;
    {
        std::lock_guard lock(mutex);
        start = recordingHooks.start;
    }
    if (start) {
        start(slicetrack);
    }
}

void TMultimedia::stoprec() {
    activrecording = false;
    model_.setRecording(false);
    std::function<void()> stopFile;
    {
        std::lock_guard lock(mutex);
        stopFile = recordingHooks.stop;
    }
    if (stopFile) {
        stopFile();
    }
}

void TMultimedia::setEqual() {
    if (RConfig == nullptr || !RConfig->cCheckEq) {
        return;
    }
    SetDSP_EQ();
    for (int band = 0; band < kEqualizerBands; ++band) {
        UpdateFX(band, float(RConfig->ceqBand(band)));
    }
}

void TMultimedia::SetDSP_EQ() {
    FxEQ = Stream.load();
    library.setEqualizerEnabled(FxEQ, true);
    for (int band = 0; band < kEqualizerBands; ++band) {
        UpdateFX(band, kFlatPosition);
    }
}

void TMultimedia::removeDSP() {
    library.setEqualizerEnabled(FxEQ, false);
    FxEQ = 0;
}

void TMultimedia::UpdateFX(int band, float pos) {
    library.setEqualizerGain(FxEQ, band, kFlatPosition - pos);
}

QStringList TMultimedia::devices() const {
    return library.devices();
}

void TMultimedia::reopenOnDevice(int n) {
    const bool wasPlaying = library.isActive(Stream) || StartTHREAD;
    freeStream();
    library.selectDevice(n);
    if (wasPlaying) {
        playChannel(currentUrl());
    } else {
        model_.setState(PlayerModel::State::Stopped);  // a paused stream is gone
    }
    if (RConfig == nullptr) {
        return;
    }
    try {
        RConfig->outputDevice = n < 0 ? -1 : n;
    } catch (const std::exception& error) {
        Notifier::plainMessage(QString::fromUtf8(error.what()));
    }
}
