#include "playback/SoundChain.h"

#include "core/TRConfig.h"
#include "playback/RecordFileName.h"
#include "playback/TMultimedia.h"

SoundChain* soundChain = nullptr;

SoundChain::SoundChain(TMultimedia& engine)
    : engine_(engine), bufferRecorder_(recorderCallbacks()), recorder_(recorderCallbacks()) {
    engine_.setRecordingHooks({
        [this](bool slicetrack) { startFile(slicetrack); },
        [this] { stopFile(); },
    });
    engine_.audio().setPcmListener(this);
}

SoundChain::~SoundChain() {
    engine_.audio().stopRecordingFromBuffer();
    engine_.audio().setPcmListener(nullptr);
    engine_.setRecordingHooks({});
}

void SoundChain::setFailureHook(FailureHook hook) {
    std::lock_guard lock(hooksMutex_);
    failureHook_ = std::move(hook);
}

void SoundChain::flushRecording() {
    bufferRecorder_.flush();
    recorder_.flush();
}

Recorder::Callbacks SoundChain::recorderCallbacks() {
    return {
        [this](const QString& title) { return trackFileName(title); },
        {},
        [this](const QString& message) { recordingFailed(message); },
    };
}

// The tap calls below run on the streaming thread; both receivers copy and return.
void SoundChain::onFormat(int sampleRate, int channels) {
    recorder_.onFormat(sampleRate, channels);
    spectrum_.onFormat(sampleRate, channels);
}

void SoundChain::onPcm(const float* samples, std::size_t frames, std::int64_t streamTimeNs) {
    recorder_.onPcm(samples, frames, streamTimeNs);
    spectrum_.onPcm(samples, frames, streamTimeNs);
}

void SoundChain::onTitleTag(const QString& title) {
    {
        std::lock_guard lock(startMutex_);
        // Tag events come again whenever any other tag of the stream changes (bit rate, codec),
        // and a file may have been named after this title already: only a different title is a
        // new track.
        if (lastTitle_ == title) {
            return;
        }
        lastTitle_ = title;
        recorder_.onTitleTag(title);
    }
    spectrum_.onTitleTag(title);
}

void SoundChain::onStreamEnd() {
    {
        // The recorder closes the file at the stream's end; the next opening starts a new one.
        std::lock_guard lock(startMutex_);
        trackFileRunning_ = false;
        lastTitle_.reset();
        recorder_.onStreamEnd();
    }
    spectrum_.onStreamEnd();
}

bool SoundChain::hasStream() const {
    return engine_.Stream != 0;
}

bool SoundChain::isPlaying() const {
    return engine_.isPlaying();
}

bool SoundChain::getFFT(float* out128) {
    return hasStream() && spectrumAt(engine_.playingStreamTimeNs(), out128);
}

bool SoundChain::spectrumAt(std::int64_t playingStreamTimeNs, float* out128) {
    return spectrum_.spectrum(playingStreamTimeNs, out128);
}

// The engine's start hook: runs on the UI thread (record button) and the opening thread (a new
// stream while recording is on).
void SoundChain::startFile(bool slicetrack) {
    const PlayerModel& player = engine_.model();
    const QString base = slicetrack ? player.title() : player.stationName();
    const QString folder = RConfig != nullptr ? RConfig->cFolderRec : QString();
    const RecordFormat format =
        (RConfig == nullptr || RConfig->cFormatRec == 0) ? RecordFormat::Mp3 : RecordFormat::Wav;

    std::lock_guard lock(startMutex_);
    if (slicetrack && trackFileRunning_) {
        return;  // the recorder has cut at the title tag already
    }
    engine_.audio().stopRecordingFromBuffer();
    trackFileRunning_ = slicetrack;
    const QString wholeName = slicetrack ? QString() : numbered(base + ' ');
    // The recording starts with the next sample the tap delivers, which runs ahead of the
    // loudspeaker: the tap's title names that sound. Until the tap has seen one, the title shown
    // stands for it, and its tag arriving later must not cut again.
    if (slicetrack && !lastTitle_) {
        lastTitle_ = base;
    }
    if (slicetrack && startFromBuffer(folder, lastTitle_.value_or(base), format)) {
        recorder_.stop();  // a file of the tap's route (an earlier station's) ends
        return;
    }
    recorder_.start(folder, slicetrack ? trackFileName(*lastTitle_) : wholeName, format,
                    slicetrack);
}

// A track recording of a station played through the live buffer starts at the song's beginning
// when the buffer still holds it; the take names its file after the title its own stream gives
// that first sound.
bool SoundChain::startFromBuffer(const QString& folder, const QString& title, RecordFormat format) {
    take_.begin(
        folder, format, [this](const QString& track) { return trackFileName(track); }, title);
    if (engine_.audio().recordFromBuffer(take_, [this](const QString& message) {
            bufferRecorder_.stop();
            recordingFailed(message);
        })) {
        return true;
    }
    bufferRecorder_.stop();
    return false;
}

void SoundChain::stopFile() {
    std::lock_guard lock(startMutex_);
    trackFileRunning_ = false;
    engine_.audio().stopRecordingFromBuffer();  // its file ends at the sound heard now
    bufferRecorder_.stop();
    recorder_.stop();
}

// A track's file: its clean title, or "Unknown" and the next number when the title is blank.
QString SoundChain::trackFileName(const QString& title) {
    if (title.trimmed().isEmpty()) {
        return numbered(QStringLiteral("Unknown"));
    }
    return RecordFileName::cleanFileName(title);
}

// `prefix` followed by the next running number, the counter shared by both modes.
QString SoundChain::numbered(const QString& prefix) {
    return RecordFileName::cleanFileName(prefix + QString::number(++engine_.RecNumber));
}

// Runs on the recorder thread.
void SoundChain::recordingFailed(const QString& message) {
    trackFileRunning_ = false;
    engine_.activrecording = false;
    engine_.model().setRecording(false);
    FailureHook hook;
    {
        std::lock_guard lock(hooksMutex_);
        hook = failureHook_;
    }
    if (hook) {
        hook(message);
    }
}
