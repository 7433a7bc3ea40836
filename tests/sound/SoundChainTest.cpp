#include "playback/SoundChain.h"

#include "core/TRConfig.h"
#include "playback/PlayerCodes.h"
#include "playback/PlayerNotices.h"
#include "playback/TMultimedia.h"
#include "tests/sound/PcmPipeline.h"
#include "tests/support/CuttingProxy.h"
#include "tests/support/IcecastServer.h"
#include "tests/support/OggChainFeeder.h"
#include "tests/support/StreamFeeder.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

// Readable file names in failure messages.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

constexpr int kRate = 44100;
// The tone sits on the centre of FFT bin 10 of a 256-sample window at 44.1 kHz.
constexpr int kToneBin = 10;
constexpr int kToneHz = (kToneBin * kRate + 128) / 256;
// The other song of the station whose songs differ: a tone far from the first.
constexpr int kOtherToneHz = 689;

// The main window's part: keeps the titles the engine publishes (on the UI thread).
class TitleLog : public QObject {
public:
    void follow(PlayerModel& player) {
        PlayerNotices::follow(player, this, [this](int id, const QString& str, int) {
            if (id == TitleNotice) {
                titles.push_back(str);
            }
        });
    }
    bool shown(const QString& title) const {
        return std::find(titles.begin(), titles.end(), title) != titles.end();
    }
    std::vector<QString> titles;
};

// The chain as the engine installs it, also counting the frames the tap delivers and where the
// title tags fall, so that each file's length can be checked against what was recorded.
class CountingChain : public SoundChain {
public:
    using SoundChain::SoundChain;

    void onPcm(const float* samples, std::size_t frames, std::int64_t streamTimeNs) override {
        SoundChain::onPcm(samples, frames, streamTimeNs);
        frames_ += frames;
    }
    void onTitleTag(const QString& title) override {
        std::lock_guard lock(mutex_);
        SoundChain::onTitleTag(title);
        tags_.push_back({title, frames_.load()});
    }

    std::uint64_t frames() const { return frames_.load(); }
    std::size_t tagCount() {
        std::lock_guard lock(mutex_);
        return tags_.size();
    }
    QString tagTitle(std::size_t i) {
        std::lock_guard lock(mutex_);
        return tags_.at(i).first;
    }
    // Frames delivered before the tag `title` arrived; 0 when it did not arrive.
    std::uint64_t framesAtTag(const QString& title) {
        std::lock_guard lock(mutex_);
        for (const auto& [text, at] : tags_) {
            if (text == title) {
                return at;
            }
        }
        return 0;
    }

private:
    std::atomic<std::uint64_t> frames_{0};
    std::mutex mutex_;
    std::vector<std::pair<QString, std::uint64_t>> tags_;
};

PcmCapture decodeMp3(const QString& path) {
    return runPcmPipeline("filesrc location=\"" + path.toStdString() +
                          "\" ! id3demux ! mpegaudioparse ! mpg123audiodec ! audioconvert ! "
                          "audio/x-raw,format=F32LE ! appsink name=sink");
}

double seconds(std::uint64_t frames) {
    return double(frames) / kRate;
}

PcmCapture decodeWav(const QString& path) {
    return runPcmPipeline("filesrc location=\"" + path.toStdString() +
                          "\" ! wavparse ! audioconvert ! audio/x-raw,format=F32LE ! "
                          "appsink name=sink");
}

// The strength of `hz` in the first channel of `pcm` from second `from` for `span` seconds.
double toneLevel(const PcmCapture& pcm, double from, double span, int hz) {
    const auto first = std::size_t(from * pcm.rate);
    const std::size_t count = std::min<std::size_t>(std::size_t(span * pcm.rate),
                                                    pcm.frames() - std::min(first, pcm.frames()));
    double re = 0, im = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = pcm.samples[(first + i) * std::size_t(pcm.channels)];
        const double phase = 2 * M_PI * hz * double(i) / pcm.rate;
        re += x * std::cos(phase);
        im += x * std::sin(phase);
    }
    return count > 0 ? std::hypot(re, im) / double(count) : 0;
}

// True when the song of tone `hz` (not the other one) plays in every quarter second of
// [from, from + span).
bool songPlays(const PcmCapture& pcm, double from, double span, int hz) {
    const int other = hz == kToneHz ? kOtherToneHz : kToneHz;
    for (double at = from; at + 0.25 <= from + span; at += 0.25) {
        if (toneLevel(pcm, at, 0.25, hz) < 10 * toneLevel(pcm, at, 0.25, other)) {
            ADD_FAILURE() << "not the song of " << hz << " Hz at " << at << " s";
            return false;
        }
    }
    return true;
}

// Checks the 44-byte header of a WAV file against its size; returns the seconds of sound in it.
double wavSeconds(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return 0;
    }
    const QByteArray all = file.readAll();
    const char* h = all.constData();
    if (all.size() < 44) {
        ADD_FAILURE() << "no WAV header in " << path.toStdString();
        return 0;
    }
    EXPECT_EQ(all.left(4), "RIFF");
    EXPECT_EQ(all.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(all.mid(36, 4), "data");
    EXPECT_EQ(qFromLittleEndian<quint32>(h + 4), quint32(all.size() - 8));
    EXPECT_EQ(qFromLittleEndian<quint32>(h + 40), quint32(all.size() - 44));
    const int channels = qFromLittleEndian<quint16>(h + 22);
    const int rate = int(qFromLittleEndian<quint32>(h + 24));
    EXPECT_EQ(rate, kRate);
    return double(all.size() - 44) / (2.0 * channels * rate);
}

}  // namespace

// One real Icecast server with a live tone for the whole suite; each test has its own engine,
// sound chain, settings and recording folder.
class SoundChainTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        icecast = new IcecastServer;
        feeder = new StreamFeeder(icecast->port(), icecast->sourcePassword(), "/tone.mp3",
                                  StreamFeeder::Format::Mp3, kToneHz);
        // A station that never sends a title.
        untitled = new StreamFeeder(icecast->port(), icecast->sourcePassword(), "/untitled.mp3",
                                    StreamFeeder::Format::Mp3, kToneHz);
        // A station whose songs are told apart by their tones.
        songs = new StreamFeeder(icecast->port(), icecast->sourcePassword(), "/songs.mp3",
                                 StreamFeeder::Format::Mp3, kToneHz, kOtherToneHz);
        icecast->waitForMount("/tone.mp3");
        icecast->waitForMount("/untitled.mp3");
        icecast->waitForMount("/songs.mp3");
    }
    static void TearDownTestSuite() {
        delete songs;
        delete untitled;
        delete feeder;
        delete icecast;
    }

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        RConfig = new TRConfig;
        RConfig->cBuffer = 0;
        RConfig->cFolderRec = folder.path() + '/';
        RConfig->cFormatRec = 0;
        RConfig->cSlicetrack = true;
        engine = std::make_unique<TMultimedia>();
        log.follow(engine->model());
        chain = std::make_unique<CountingChain>(*engine);
        engine->model().setStationName(QStringLiteral("Radio 1"));
    }
    void TearDown() override {
        engine->freeStream();
        chain.reset();
        engine.reset();
        delete RConfig;
        RConfig = nullptr;
    }

    // Plays the tone station with `title` on air and waits until it is shown and playing. The
    // server's burst for the new listener carries that title only, so the buffer holds no title
    // change: a track recording starts at the press.
    void playWithTitle(const QString& title) {
        ASSERT_TRUE(icecast->setTitleForNewListeners("/tone.mp3", title));
        play("/tone.mp3", title);
    }
    void play(const QString& mount, const QString& shownTitle) {
        engine->playChannel(icecast->url(mount));
        ASSERT_TRUE(waitFor([&] { return log.shown(shownTitle); }))
            << "title not shown: " << shownTitle.toStdString();
        ASSERT_TRUE(waitFor([&] { return engine->isPlaying(); }));
    }
    // Puts `title` on air and waits until the tap has seen it (the recorder cuts there).
    std::uint64_t changeTitle(const QString& title) {
        EXPECT_TRUE(icecast->setTitle("/tone.mp3", title));
        EXPECT_TRUE(waitFor([&] { return chain->framesAtTag(title) != 0; }))
            << "title never reached the tap: " << title.toStdString();
        return chain->framesAtTag(title);
    }
    // Lets the tap deliver about `s` seconds of sound.
    void recordFor(double s) {
        const std::uint64_t until = chain->frames() + std::uint64_t(s * kRate);
        ASSERT_TRUE(waitFor([&] { return chain->frames() >= until; }, int(s * 1000) + 10000));
    }
    // Ends the recording and returns the frame count at that moment.
    std::uint64_t stopRecording() {
        const std::uint64_t at = chain->frames();
        engine->stoprec();
        chain->flushRecording();
        return at;
    }
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }
    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }

    static IcecastServer* icecast;
    static StreamFeeder* feeder;
    static StreamFeeder* untitled;
    static StreamFeeder* songs;
    TempHome home;
    QTemporaryDir folder;
    TitleLog log;
    std::unique_ptr<TMultimedia> engine;
    std::unique_ptr<CountingChain> chain;
};

IcecastServer* SoundChainTest::icecast = nullptr;
StreamFeeder* SoundChainTest::feeder = nullptr;
StreamFeeder* SoundChainTest::untitled = nullptr;
StreamFeeder* SoundChainTest::songs = nullptr;

// Played from the live buffer: the recording reads the buffer itself, from the song's change on.
class SongStartTest : public SoundChainTest {
protected:
    // Starts the song of tone `hz` called `title` on the station and waits until the tap has
    // heard its title; returns the tap's frame count there.
    std::uint64_t startSong(const QString& title, int hz) {
        songs->setOtherTone(hz == kOtherToneHz);
        QTest::qWait(100);  // the new tone is on air before its title
        EXPECT_TRUE(icecast->setTitle("/songs.mp3", title));
        EXPECT_TRUE(waitFor([&] { return chain->framesAtTag(title) != 0; }, 15000))
            << "title never reached the tap: " << title.toStdString();
        return chain->framesAtTag(title);
    }
    void playSongs(const QString& title) {
        songs->setOtherTone(false);
        ASSERT_TRUE(icecast->setTitle("/songs.mp3", title));
        play("/songs.mp3", title);
    }
};

TEST_F(SoundChainTest, trackModeWritesOneCleanlyNamedMp3PerTitleAsLongAsWhatWasRecorded) {
    playWithTitle("Artist: Song (Live).");
    const std::uint64_t start = chain->frames();
    ASSERT_TRUE(engine->rec());
    recordFor(2.0);
    const std::uint64_t cut = changeTitle("Second Song");
    recordFor(2.0);
    const std::uint64_t end = stopRecording();

    // The engine asks again for a file at every published title: that must not cut twice.
    ASSERT_EQ(files(), QStringList({"Artist Song Live.mp3", "Second Song.mp3"}));
    const PcmCapture first = decodeMp3(path("Artist Song Live.mp3"));
    const PcmCapture second = decodeMp3(path("Second Song.mp3"));
    EXPECT_EQ(first.title, "Artist Song Live");
    EXPECT_EQ(second.title, "Second Song");
    ASSERT_EQ(first.rate, kRate);
    ASSERT_EQ(second.rate, kRate);
    EXPECT_NEAR(seconds(first.frames()), seconds(cut - start), 0.2);
    EXPECT_NEAR(seconds(second.frames()), seconds(end - cut), 0.2);
    EXPECT_TRUE(engine->isPlaying()) << "stopping the recording never stops playback";
}

TEST_F(SoundChainTest, untitledTracksAreNumberedUnknownFilesSharingTheCounterWithWholeMode) {
    RConfig->cSlicetrack = false;
    RConfig->cFormatRec = 1;
    playWithTitle("On Air");
    ASSERT_TRUE(engine->rec());
    recordFor(1.0);
    changeTitle("Ignored In Whole Mode");
    recordFor(1.0);
    stopRecording();

    RConfig->cSlicetrack = true;
    play("/untitled.mp3", "");
    // Sound passes the tap in pieces, so each take is compared with what passed while it ran.
    std::array<double, 2> recorded{};
    for (double& taken : recorded) {
        const std::uint64_t start = chain->frames();
        ASSERT_TRUE(engine->rec());
        recordFor(1.0);
        taken = seconds(stopRecording() - start);
    }

    ASSERT_EQ(files(), QStringList({"Radio 1 1.wav", "Unknown2.wav", "Unknown3.wav"}));
    EXPECT_GT(wavSeconds(path("Radio 1 1.wav")), 1.8) << "whole mode does not cut at titles";
    EXPECT_NEAR(wavSeconds(path("Unknown2.wav")), recorded[0], 0.2);
    EXPECT_NEAR(wavSeconds(path("Unknown3.wav")), recorded[1], 0.2);
    EXPECT_EQ(engine->RecNumber.load(), 3);
}

TEST_F(SoundChainTest, aSecondRecordingOfTheSameTitleKeepsTheFirstFile) {
    playWithTitle("Same Song");
    const std::uint64_t start = chain->frames();
    ASSERT_TRUE(engine->rec());
    recordFor(1.0);
    const double recorded = seconds(stopRecording() - start);
    const qint64 firstSize = QFileInfo(path("Same Song.mp3")).size();
    ASSERT_TRUE(engine->rec());
    recordFor(1.0);
    stopRecording();

    ASSERT_EQ(files(), QStringList({"Same Song (2).mp3", "Same Song.mp3"}));
    EXPECT_EQ(QFileInfo(path("Same Song.mp3")).size(), firstSize);
    EXPECT_NEAR(seconds(decodeMp3(path("Same Song.mp3")).frames()), recorded, 0.3);
    EXPECT_GT(decodeMp3(path("Same Song (2).mp3")).frames(), 0u);
}

TEST_F(SoundChainTest, aNewStreamWhileRecordingStartsANewFile) {
    RConfig->cSlicetrack = false;
    playWithTitle("Reopened");
    ASSERT_TRUE(engine->rec());
    recordFor(1.0);
    engine->playChannel(icecast->url("/tone.mp3"));
    ASSERT_TRUE(waitFor([&] { return files().size() == 2; }));
    recordFor(1.0);
    stopRecording();

    EXPECT_EQ(files(), QStringList({"Radio 1 1.mp3", "Radio 1 2.mp3"}));
    EXPECT_GT(decodeMp3(path("Radio 1 1.mp3")).frames(), 0u);
    EXPECT_GT(decodeMp3(path("Radio 1 2.mp3")).frames(), 0u);
}

// Played from the live buffer, a closed connection is made again behind what plays: the track
// goes on in its file, with no " (2)" file and nothing missing from what passed the tap.
TEST_F(SoundChainTest, aReconnectionUnderTheSameTitleGoesOnInTheSameFile) {
    CuttingProxy proxy(icecast->port());
    ASSERT_TRUE(icecast->setTitleForNewListeners("/tone.mp3", "Kept Song"));
    engine->playChannel(proxy.url("/tone.mp3"));
    ASSERT_TRUE(waitFor([&] { return log.shown("Kept Song"); }));
    ASSERT_TRUE(waitFor([&] { return engine->isPlaying(); }));
    const std::uint64_t start = chain->frames();
    ASSERT_TRUE(engine->rec());
    recordFor(1.0);
    proxy.cut(std::chrono::milliseconds(0));
    ASSERT_TRUE(waitFor([&] { return proxy.relayed() >= 2; })) << "connected again";
    recordFor(2.0);
    const std::uint64_t end = stopRecording();

    ASSERT_EQ(files(), QStringList({"Kept Song.mp3"}));
    EXPECT_NEAR(seconds(decodeMp3(path("Kept Song.mp3")).frames()), seconds(end - start), 0.3);
}

TEST_F(SoundChainTest, chainedOggStartsATrackFileAtEachNewLogicalStreamAndAStreamFileAtNone) {
    const QStringList titles = {"Ogg One",  "Ogg Two", "Ogg Three", "Ogg Four",
                                "Ogg Five", "Ogg Six", "Ogg Seven", "Ogg Eight"};
    OggChainFeeder ogg(*icecast, "/chain.ogg", OggChainFeeder::Codec::Vorbis, titles, 6);
    ASSERT_TRUE(ogg.started());
    ASSERT_TRUE(icecast->waitForMount("/chain.ogg"));
    engine->playChannel(icecast->url("/chain.ogg"));
    ASSERT_TRUE(waitFor([&] { return engine->isPlaying() && chain->tagCount() > 0; }));
    // Each logical stream's comments pass the tap once its sound does.
    const auto nextTag = [&] {
        const std::size_t seen = chain->tagCount();
        waitFor([&] { return chain->tagCount() > seen; }, 30000);
        return chain->tagCount() > seen ? chain->tagTitle(seen) : QString();
    };

    ASSERT_TRUE(engine->rec());
    const QString second = nextTag();
    const QString third = nextTag();
    ASSERT_FALSE(third.isEmpty()) << "the next two logical streams reached the tap";
    recordFor(1.0);
    stopRecording();
    const QString first = titles.at(titles.indexOf(second) - 1);
    QStringList expected = {first + ".mp3", second + ".mp3", third + ".mp3"};
    expected.sort();
    EXPECT_EQ(files(), expected) << "one file per logical stream, no fragments";
    const PcmCapture middle = decodeMp3(path(second + ".mp3"));
    EXPECT_EQ(middle.title, second);
    EXPECT_NEAR(seconds(middle.frames()),
                seconds(chain->framesAtTag(third) - chain->framesAtTag(second)), 0.2);
    EXPECT_NEAR(seconds(middle.frames()), 6.0, 0.5) << "a whole logical stream";

    RConfig->cSlicetrack = false;
    RConfig->cFormatRec = 1;
    ASSERT_TRUE(engine->rec());
    ASSERT_FALSE(nextTag().isEmpty());
    recordFor(1.0);
    stopRecording();
    EXPECT_EQ(files().filter(".wav"), QStringList({"Radio 1 1.wav"}));
    EXPECT_GT(wavSeconds(path("Radio 1 1.wav")), 1.0);
    EXPECT_TRUE(engine->isPlaying());
}

TEST_F(SoundChainTest, aVanishedFolderEndsTheRecordingAndReportsItWhilePlaybackGoesOn) {
    std::atomic<int> failures{0};
    chain->setFailureHook([&](const QString& message) {
        EXPECT_FALSE(message.isEmpty());
        ++failures;
    });
    playWithTitle("Before");
    ASSERT_TRUE(engine->rec());
    recordFor(1.0);
    ASSERT_TRUE(QDir(folder.path()).removeRecursively());
    changeTitle("After");

    ASSERT_TRUE(waitFor([&] { return failures.load() > 0; }));
    EXPECT_FALSE(engine->activrecording.load());
    recordFor(1.0);
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_EQ(failures.load(), 1);
}

TEST_F(SoundChainTest, spectrumPeaksAtTheBinOfThePlayingTone) {
    float bins[SpectrumBuffer::kBins];
    EXPECT_FALSE(chain->hasStream());
    EXPECT_FALSE(chain->getFFT(bins)) << "no stream, no spectrum";

    playWithTitle("Tone");
    // The spectrum is of the sound heard now, which starts with the decoder's silent lead-in.
    ASSERT_TRUE(waitFor([&] { return engine->playingStreamTimeNs() > 300'000'000; }));
    EXPECT_TRUE(chain->hasStream());
    EXPECT_TRUE(chain->isPlaying());
    ASSERT_TRUE(chain->getFFT(bins));
    const auto peak = std::max_element(bins, bins + SpectrumBuffer::kBins) - bins;
    EXPECT_NEAR(double(peak), double(kToneBin), 1.0);
    EXPECT_GT(bins[kToneBin], 0.05f);

    engine->pause();
    ASSERT_TRUE(waitFor([&] { return !chain->isPlaying(); }));
    EXPECT_TRUE(chain->hasStream());
}

namespace {

constexpr int kHighBin = 30;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;

std::int64_t framesToNs(std::uint64_t frames, int rate) {
    return std::int64_t(frames) * kNsPerSecond / rate;
}

// Which FFT bin the test tone sits on at a stream time.
using BinAt = std::function<int(std::int64_t streamTimeNs)>;

// Interleaved frames of a sine (amplitude 0.5) on the centre of the bin `binAt` gives for each
// frame's stream time, starting at `startNs`.
std::vector<float> tone(const BinAt& binAt, std::size_t frames, int channels, int rate,
                        std::int64_t startNs) {
    std::vector<float> out(frames * channels);
    for (std::size_t i = 0; i < frames; ++i) {
        const std::int64_t t = startNs + framesToNs(i, rate);
        const double hz = double(binAt(t)) * rate / SpectrumBuffer::kWindow;
        const float v = float(0.5 * std::sin(2.0 * M_PI * hz * double(t) / kNsPerSecond));
        std::fill_n(out.begin() + std::ptrdiff_t(i * channels), channels, v);
    }
    return out;
}

int peakBin(const float* bins) {
    return int(std::max_element(bins, bins + SpectrumBuffer::kBins) - bins);
}

// Half a second of bin 10, half a second of bin 30, and again.
constexpr std::int64_t kAlternationNs = kNsPerSecond / 2;
int alternatingBin(std::int64_t streamTimeNs) {
    return (streamTimeNs / kAlternationNs) % 2 == 0 ? kToneBin : kHighBin;
}

// A chain whose tap hears the alternating tone in place of the station's sound: the real tap
// supplies the buffers' stream times and pace, the tone shows which samples a spectrum came from.
class AlternatingToneChain : public SoundChain {
public:
    using SoundChain::SoundChain;

    void onFormat(int sampleRate, int channels) override {
        rate_ = sampleRate;
        channels_ = channels;
        SoundChain::onFormat(sampleRate, channels);
    }
    void onPcm(const float*, std::size_t frames, std::int64_t streamTimeNs) override {
        if (streamTimeNs < 0 || rate_ <= 0) {
            return;
        }
        const std::vector<float> samples =
            tone(alternatingBin, frames, channels_, rate_, streamTimeNs);
        SoundChain::onPcm(samples.data(), frames, streamTimeNs);
        newestNs = streamTimeNs + framesToNs(frames, rate_);
    }

    // Stream time just after the newest frame the tap has delivered.
    std::atomic<std::int64_t> newestNs{-1};

private:
    int rate_ = 0;  // streaming thread only
    int channels_ = 0;
};

}  // namespace

TEST_F(SoundChainTest, spectrumAtAPlayingPositionIsTakenFromTheSamplesAtThatPosition) {
    // Fed directly as the tap would: one second of bin 10, then half a second of bin 30.
    constexpr std::size_t kBuffer = 1024;
    constexpr std::int64_t kChangeNs = kNsPerSecond;
    const BinAt changeAtOneSecond = [](std::int64_t t) {
        return t < kChangeNs ? kToneBin : kHighBin;
    };
    chain->onFormat(kRate, 2);
    for (std::uint64_t done = 0; done < std::uint64_t(1.5 * kRate); done += kBuffer) {
        const std::int64_t at = framesToNs(done, kRate);
        const std::vector<float> samples = tone(changeAtOneSecond, kBuffer, 2, kRate, at);
        chain->onPcm(samples.data(), kBuffer, at);
    }

    struct PositionCase {
        const char* what;
        std::int64_t playingNs;
        int expectedPeak;
    };
    const std::int64_t windowNs = framesToNs(SpectrumBuffer::kWindow, kRate);
    const PositionCase cases[] = {
        {"well before the change", kNsPerSecond / 2, kToneBin},
        {"one window before the change", kChangeNs - windowNs - 1'000'000, kToneBin},
        {"just after the change", kChangeNs + 1'000'000, kHighBin},
        {"position unknown: the newest samples", -1, kHighBin},
        {"position not reached yet: the newest samples", 10 * kNsPerSecond, kHighBin},
    };
    float bins[SpectrumBuffer::kBins];
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(chain->spectrumAt(c.playingNs, bins));
        EXPECT_EQ(peakBin(bins), c.expectedPeak);
        EXPECT_NEAR(bins[c.expectedPeak], 0.25f, 0.02f);
    }
}

TEST_F(SoundChainTest, spectrumFollowsTheSoundHeardNowNotTheNewestSamplesOfTheTap) {
    chain.reset();
    AlternatingToneChain alternating(*engine);
    playWithTitle("In Sync");

    // Every 20 ms for three seconds: where the heard window lies within one half second, the
    // spectrum must show that half's tone. The tap runs ahead of the loudspeaker by the sink's
    // buffer, so at some of these moments its newest samples are already of the other tone.
    const std::int64_t windowNs = framesToNs(SpectrumBuffer::kWindow, kRate);
    float heard[SpectrumBuffer::kBins];
    int checks = 0;
    int checksWithTapAhead = 0;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 3000) {
        QTest::qWait(20);
        const std::int64_t newest = alternating.newestNs.load() - windowNs;
        const std::int64_t before = engine->playingStreamTimeNs();
        const bool got = alternating.getFFT(heard);
        const std::int64_t after = engine->playingStreamTimeNs() + windowNs;
        // Skips the decoder's silent start and windows that straddle a change of tone.
        if (!got || before < kNsPerSecond / 10 || alternatingBin(before) != alternatingBin(after)) {
            continue;
        }
        ++checks;
        EXPECT_EQ(peakBin(heard), alternatingBin(before)) << "heard at " << before << " ns";
        if (alternatingBin(newest) != alternatingBin(before)) {
            ++checksWithTapAhead;
        }
    }
    EXPECT_GT(checks, 50);
    EXPECT_GT(checksWithTapAhead, 0) << "the tap never ran ahead into the other tone";
    engine->freeStream();
}

// Record pressed 20 s into a song: its file starts at the song's title change, is as long as the
// song so far and the time recorded, and the next title cuts it into the next song's file.
TEST_F(SongStartTest, trackModeRecordsTheSongHeardFromItsTitleChangeAndCutsInOrder) {
    playSongs("Opening Song");
    recordFor(2.0);
    const std::uint64_t second = startSong("Second Song", kOtherToneHz);
    recordFor(20.0);
    ASSERT_TRUE(engine->rec());
    recordFor(3.0);
    const std::uint64_t third = startSong("Third Song", kToneHz);
    recordFor(2.0);
    const std::uint64_t end = stopRecording();

    ASSERT_EQ(files(), QStringList({"Second Song.mp3", "Third Song.mp3"}));
    const PcmCapture song = decodeMp3(path("Second Song.mp3"));
    const PcmCapture next = decodeMp3(path("Third Song.mp3"));
    EXPECT_EQ(song.title, "Second Song");
    ASSERT_EQ(song.rate, kRate);
    EXPECT_NEAR(seconds(song.frames()), seconds(third - second), 0.3) << "from its change on";
    EXPECT_NEAR(seconds(next.frames()), seconds(end - third), 0.3);
    EXPECT_TRUE(songPlays(song, 0.1, 3.0, kOtherToneHz)) << "its first seconds";
    // The next tone goes on air a moment before its title.
    EXPECT_TRUE(songPlays(song, seconds(song.frames()) - 3.0, 1.0, kOtherToneHz)) << "its end";
    EXPECT_TRUE(songPlays(next, 0.2, 1.5, kToneHz));
    EXPECT_TRUE(engine->isPlaying());
}

// Whole mode records from the press, and so does track mode for a song whose title change has
// left the buffer (one minute here).
TEST_F(SongStartTest, wholeModeAndASongWhoseChangeLeftTheBufferRecordFromThePress) {
    struct Case {
        const char* name;
        bool slicetrack;
        int format;
        QString file;
        double songSoFar;  // seconds of the song before the press
    };
    const Case cases[] = {
        {"whole mode, WAV", false, 1, "Radio 1 1.wav", 5.0},
        {"a change no longer kept, MP3", true, 0, "Long Song.mp3", 62.0},
    };
    RConfig->cLiveBuffer = 1;
    playSongs("Before");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RConfig->cSlicetrack = c.slicetrack;
        RConfig->cFormatRec = c.format;
        startSong(c.slicetrack ? "Long Song" : "Short Song", kOtherToneHz);
        recordFor(c.songSoFar);
        const std::uint64_t start = chain->frames();
        ASSERT_TRUE(engine->rec());
        recordFor(3.0);
        const double recorded = seconds(stopRecording() - start);
        ASSERT_TRUE(files().contains(c.file)) << files().join(',').toStdString();
        const PcmCapture pcm = c.format == 1 ? decodeWav(path(c.file)) : decodeMp3(path(c.file));
        EXPECT_NEAR(seconds(pcm.frames()), recorded, 0.3);
    }
}

// Quitting while a recording from the buffer runs: the file holds everything up to the end.
TEST_F(SongStartTest, quittingDuringARecordingKeepsItsTail) {
    playSongs("Before The Last");
    recordFor(1.0);
    const std::uint64_t start = startSong("Last Song", kOtherToneHz);
    recordFor(1.0);
    ASSERT_TRUE(engine->rec());
    recordFor(3.0);
    const std::uint64_t end = chain->frames();
    chain.reset();
    ASSERT_EQ(files(), QStringList({"Last Song.mp3"}));
    EXPECT_NEAR(seconds(decodeMp3(path("Last Song.mp3")).frames()), seconds(end - start), 0.3);
    chain = std::make_unique<CountingChain>(*engine);  // for TearDown
}
