#include "playback/SoundChain.h"

#include "app/TRConfig.h"
#include "playback/MsgInfoTarget.h"
#include "playback/TMultimedia.h"
#include "tests/sound/PcmPipeline.h"
#include "tests/support/IcecastServer.h"
#include "tests/support/StreamFeeder.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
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

bool waitFor(const std::function<bool()>& done, int timeoutMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QTest::qWait(20);
    }
    return true;
}

// The main window's part: keeps the titles the engine publishes (on the UI thread).
class TitleLog : public MsgInfoTarget {
public:
    void MsgInfo(int id, const QString& str, int) override {
        if (id == 3) {
            titles.push_back(str);
        }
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
        icecast->waitForMount("/tone.mp3");
        icecast->waitForMount("/untitled.mp3");
    }
    static void TearDownTestSuite() {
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
        engine->setMsgTarget(&log);
        chain = std::make_unique<CountingChain>(*engine);
        chain->setStationNameSource([] { return QStringLiteral("Radio 1"); });
    }
    void TearDown() override {
        engine->freeStream();
        chain.reset();
        engine.reset();
        delete RConfig;
        RConfig = nullptr;
    }

    // Plays the tone station with `title` on air and waits until it is shown and playing.
    void playWithTitle(const QString& title) {
        ASSERT_TRUE(icecast->setTitle("/tone.mp3", title));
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
        ASSERT_TRUE(waitFor([&] { return chain->frames() >= until; }));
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
    TempHome home;
    QTemporaryDir folder;
    TitleLog log;
    std::unique_ptr<TMultimedia> engine;
    std::unique_ptr<CountingChain> chain;
};

IcecastServer* SoundChainTest::icecast = nullptr;
StreamFeeder* SoundChainTest::feeder = nullptr;
StreamFeeder* SoundChainTest::untitled = nullptr;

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
    for (int take = 0; take < 2; ++take) {
        ASSERT_TRUE(engine->rec());
        recordFor(1.0);
        stopRecording();
    }

    ASSERT_EQ(files(), QStringList({"Radio 1 1.wav", "Unknown2.wav", "Unknown3.wav"}));
    EXPECT_GT(wavSeconds(path("Radio 1 1.wav")), 1.8) << "whole mode does not cut at titles";
    EXPECT_NEAR(wavSeconds(path("Unknown2.wav")), 1.0, 0.2);
    EXPECT_NEAR(wavSeconds(path("Unknown3.wav")), 1.0, 0.2);
    EXPECT_EQ(engine->RecNumber.load(), 3);
}

TEST_F(SoundChainTest, aSecondRecordingOfTheSameTitleKeepsTheFirstFile) {
    playWithTitle("Same Song");
    ASSERT_TRUE(engine->rec());
    recordFor(1.0);
    stopRecording();
    const qint64 firstSize = QFileInfo(path("Same Song.mp3")).size();
    ASSERT_TRUE(engine->rec());
    recordFor(1.0);
    stopRecording();

    ASSERT_EQ(files(), QStringList({"Same Song (2).mp3", "Same Song.mp3"}));
    EXPECT_EQ(QFileInfo(path("Same Song.mp3")).size(), firstSize);
    EXPECT_NEAR(seconds(decodeMp3(path("Same Song.mp3")).frames()), 1.0, 0.3);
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
    recordFor(0.5);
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
