/*
 * Drives a Recorder the way a sound tap would and checks the files it leaves. Feeder sends
 * numbered frames, so a WAV file read back with readWav() shows which part of the stream it holds.
 * The fixture supplies a temporary folder and callbacks that name the files and log starts and
 * errors. File work runs on the recorder's own thread, so the tests call flush() before they look
 * at files or logs.
 */
#include "playback/RecordFileName.h"
#include "playback/Recorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;

// Sample n of channel c is a distinct 16-bit value, so files can be checked sample by sample.
float rampSample(std::size_t n, int c) {
    // The values run from -30000 to 29999 and repeat after 30000 frames. Frame 1000 of channel 0
    // gives 2000 - 30000 = -28000; dividing by 32767 makes it a float that the same factor turns
    // back.
    return float(int((n * 2 + c) % 60000) - 30000) / 32767.0f;
}

// Feeds the recorder like the tap does: stereo buffers of the given sizes, numbered on.
class Feeder {
public:
    // The format is announced before the first sound. The listener is held by reference, so it
    // must outlive the feeder.
    explicit Feeder(PcmListener& listener) : listener_(listener) {
        listener_.onFormat(kRate, kChannels);
    }
    void ramp(std::size_t frames) {
        std::vector<float> pcm(frames * kChannels);
        for (std::size_t i = 0; i < frames; ++i) {
            for (int c = 0; c < kChannels; ++c) {
                pcm[i * kChannels + c] = rampSample(next_ + i, c);
            }
        }
        send(pcm, frames);
    }

private:
    void send(const std::vector<float>& pcm, std::size_t frames) {
        // The stream time comes from the number of the first frame: frame 44100 starts at
        // 1,000,000,000 ns.
        listener_.onPcm(pcm.data(), frames, std::int64_t(next_) * 1'000'000'000 / kRate);
        // The count goes on whether or not a recording runs, so frame numbers are positions in the
        // whole stream and not in a file.
        next_ += frames;
    }
    PcmListener& listener_;
    std::size_t next_ = 0;
};

struct WavFile {
    bool valid = false;
    int channels = 0;
    int rate = 0;
    std::vector<std::int16_t> samples;
};

// Reads a canonical 44-byte-header WAV file and checks that its sizes agree with the file.
WavFile readWav(const QString& path) {
    QFile file(path);
    WavFile wav;
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return wav;
    }
    const QByteArray all = file.readAll();
    const char* h = all.constData();
    EXPECT_GE(all.size(), 44);
    EXPECT_EQ(all.left(4), "RIFF");
    EXPECT_EQ(all.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(all.mid(36, 4), "data");
    // The RIFF size leaves out the first 8 bytes of the file, the data size the whole 44-byte
    // header.
    EXPECT_EQ(qFromLittleEndian<quint32>(h + 4), quint32(all.size() - 8));
    EXPECT_EQ(qFromLittleEndian<quint32>(h + 40), quint32(all.size() - 44));
    EXPECT_EQ(qFromLittleEndian<quint16>(h + 20), 1);   // PCM
    EXPECT_EQ(qFromLittleEndian<quint16>(h + 34), 16);  // bits
    wav.channels = qFromLittleEndian<quint16>(h + 22);
    wav.rate = int(qFromLittleEndian<quint32>(h + 24));
    // Bytes per second: 44100 Hz with 2 channels of 2 bytes give 176400.
    EXPECT_EQ(qFromLittleEndian<quint32>(h + 28), quint32(wav.rate * wav.channels * 2));
    wav.samples.resize((all.size() - 44) / 2);
    std::memcpy(wav.samples.data(), h + 44, wav.samples.size() * 2);
    // HasFailure() looks at the whole test so far, so an earlier failed check also makes the
    // result invalid.
    wav.valid = !::testing::Test::HasFailure();
    return wav;
}

class RecorderTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // Hidden files are listed too, so that a file named just ".mp3" would be noticed.
    QStringList files() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir dir;
    // Guards the two lists below, which the callbacks fill from the recorder thread.
    std::mutex mutex;
    QStringList started;
    QStringList errors;
    int recNumber = 0;
    // The engine's naming rule for track mode.
    Recorder::Callbacks callbacks{[this](const QString& title) {
                                      // An empty title takes the next number: Unknown1, Unknown2.
                                      // A title that is not empty but has nothing left after
                                      // cleaning becomes plain "Unknown" and leaves the counter
                                      // alone.
                                      return title.isEmpty()
                                                 ? QStringLiteral("Unknown%1").arg(++recNumber)
                                                 : RecordFileName::cleanFileName(title);
                                  },
                                  [this](const QString& p) {
                                      std::lock_guard lock(mutex);
                                      started << QFileInfo(p).fileName();
                                  },
                                  [this](const QString& message) {
                                      std::lock_guard lock(mutex);
                                      errors << message;
                                  }};
};

TEST_F(RecorderTest, cutsTrackFilesAtTheExactSampleOfEachTitleChange) {
    Recorder recorder(callbacks);
    Feeder feed(recorder);
    feed.ramp(1000);  // before the start: not recorded
    recorder.start(dir.path(), "First", RecordFormat::Wav, true);
    feed.ramp(441);
    feed.ramp(3000);
    recorder.onTitleTag("Second");
    feed.ramp(17);
    feed.ramp(50000);
    recorder.onTitleTag("Third");
    feed.ramp(2205);
    recorder.stop();
    feed.ramp(500);  // after the stop: not recorded
    // Waits for the queued sound to be written; the files are complete after this.
    recorder.flush();

    EXPECT_EQ(started, (QStringList{"First.wav", "Second.wav", "Third.wav"}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    struct Expected {
        const char* file;
        std::size_t firstFrame, frames;
    };
    // Each start is the sum of what was fed before: 1000 + 441 + 3000 = 4441, and 4441 + 17 +
    // 50000 = 54458. A cut one frame off would fail both the size and the sample checks.
    for (const auto& [file, firstFrame, frames] :
         {Expected{"First.wav", 1000, 3441}, Expected{"Second.wav", 4441, 50017},
          Expected{"Third.wav", 54458, 2205}}) {
        SCOPED_TRACE(file);
        const WavFile wav = readWav(path(file));
        ASSERT_TRUE(wav.valid);
        EXPECT_EQ(wav.rate, kRate);
        // Stops the test on a wrong size, since the loop below indexes by the expected one.
        ASSERT_EQ(wav.samples.size(), frames * kChannels);
        for (std::size_t i = 0; i < frames; ++i) {
            ASSERT_EQ(wav.samples[i * 2], std::lrint(rampSample(firstFrame + i, 0) * 32767))
                << "frame " << i;
            ASSERT_EQ(wav.samples[i * 2 + 1], std::lrint(rampSample(firstFrame + i, 1) * 32767));
        }
    }
}

TEST_F(RecorderTest, namesTrackFilesAfterTheCleanTitleOrUnknownWithACounter) {
    Recorder recorder(callbacks);
    Feeder feed(recorder);
    recorder.start(dir.path(), "Radio 1 1", RecordFormat::Mp3, true);
    // A title of forbidden characters only leaves no hidden ".mp3": it is named Unknown.
    for (const char* title : {"Artist: Song (Live).", "", "", "(?)."}) {
        feed.ramp(4410);
        // The tag comes after the sound, so each title names the next file, and the last one needs
        // the extra sound after the loop. Two empty titles in a row still make two files.
        recorder.onTitleTag(QString::fromUtf8(title));
    }
    feed.ramp(4410);
    recorder.stop();
    recorder.flush();
    EXPECT_EQ(started, (QStringList{"Radio 1 1.mp3", "Artist Song Live.mp3", "Unknown1.mp3",
                                    "Unknown2.mp3", "Unknown.mp3"}));
    EXPECT_EQ(files().size(), 5);
}

TEST_F(RecorderTest, wholeModeIgnoresTitlesAndANewRecordingOfTheSameNameKeepsTheOldFile) {
    Recorder recorder(callbacks);
    Feeder feed(recorder);
    for (int round = 0; round < 2; ++round) {
        // The second start comes without a stop: it ends the running recording and opens a new
        // file.
        recorder.start(dir.path(), "X", RecordFormat::Mp3, false);
        feed.ramp(4410);
        recorder.onTitleTag("Ignored");
        feed.ramp(4410);
    }
    recorder.stop();
    recorder.flush();
    // Sorted by name, the space in "X (2).mp3" comes before the dot in "X.mp3".
    EXPECT_EQ(files(), (QStringList{"X (2).mp3", "X.mp3"}));
}

TEST_F(RecorderTest, keepsTheWavHeaderValidWhileTheFileGrows) {
    Recorder recorder(callbacks);
    Feeder feed(recorder);
    recorder.start(dir.path(), "Growing", RecordFormat::Wav, false);
    for (int i = 0; i < 25; ++i) {
        feed.ramp(4410);  // 2.5 s in tenths
    }
    // The recording is still running here; flush() writes what is queued without ending it.
    recorder.flush();
    QFile file(path("Growing.wav"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(44);
    const quint32 dataBytes = qFromLittleEndian<quint32>(header.constData() + 40);
    // 2 s are 352800 bytes of the 441000 fed. The header may lag behind the sound already written,
    // but must not promise more than the file holds.
    EXPECT_GE(dataBytes, quint32(2 * kRate * kChannels * 2));  // patched at least at 2 s
    EXPECT_LE(dataBytes, quint32(file.size() - 44));
    // 36 is the 44-byte header without the 8 bytes that the RIFF size leaves out.
    EXPECT_EQ(qFromLittleEndian<quint32>(header.constData() + 4), dataBytes + 36);
    recorder.stop();
    recorder.flush();
    EXPECT_TRUE(readWav(path("Growing.wav")).valid);
}

TEST_F(RecorderTest, aMissingFolderEndsTheRecordingWithAnErrorInsteadOfThrowing) {
    Recorder recorder(callbacks);
    Feeder feed(recorder);
    recorder.start(path("no/such/folder"), "Song", RecordFormat::Wav, true);
    // start() does not report the bad folder itself: the file is opened later, on the recorder
    // thread, and the failure arrives through the error callback.
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_NO_THROW(feed.ramp(4410));
    recorder.flush();
    EXPECT_FALSE(recorder.isRecording());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("Song.wav")) << errors[0].toStdString();
    // Sound that arrives after the failed recording is ignored and must not raise a second error.
    EXPECT_NO_THROW(feed.ramp(4410));
    recorder.flush();
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(RecorderTest, aFolderThatVanishesEndsTheRecordingAtTheNextFile) {
    Recorder recorder(callbacks);
    Feeder feed(recorder);
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    recorder.start(path("sub"), "One", RecordFormat::Mp3, true);
    feed.ramp(4410);
    // Makes sure the first file has been opened before its folder is removed, so that the error
    // can come from the second one.
    recorder.flush();
    ASSERT_TRUE(QDir(path("sub")).removeRecursively());
    recorder.onTitleTag("Two");
    EXPECT_NO_THROW(feed.ramp(4410));
    recorder.flush();
    EXPECT_FALSE(recorder.isRecording());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("Two.mp3")) << errors[0].toStdString();
}

TEST_F(RecorderTest, dropsSoundInsteadOfHoldingUpTheStreamWhenTheWriterIsStuck) {
    std::mutex gateMutex;
    std::condition_variable gateOpened;
    bool open = false;
    // Copies the fixture's callbacks and replaces the start notice with one that blocks, which
    // holds the recorder thread while the test goes on feeding.
    Recorder::Callbacks stuck = callbacks;
    stuck.fileStarted = [&](const QString&) {
        std::unique_lock lock(gateMutex);
        gateOpened.wait(lock, [&] { return open; });
    };
    Recorder recorder(stuck);
    Feeder feed(recorder);
    recorder.start(dir.path(), "Stuck", RecordFormat::Wav, false);
    feed.ramp(1000);  // opens the file: the recorder thread now waits at the gate
    // The queue limit in whole seconds of stereo sound, plus two to get past the rounding and the
    // limit. A limit of 441000 samples would be 5 s, so 7 buffers of one second.
    const std::size_t overflow = Recorder::kMaxQueuedSamples / kChannels / 44100 + 2;
    for (std::size_t i = 0; i < overflow; ++i) {
        feed.ramp(44100);
    }
    EXPECT_GT(recorder.droppedFrames(), 0u);
    {
        // The flag changes under the lock, so the waiting thread cannot miss the wake-up between
        // its test and its wait.
        std::lock_guard lock(gateMutex);
        open = true;
    }
    gateOpened.notify_all();
    // The gate has to be open by now, because flush() waits for the thread that was held there.
    recorder.stop();
    recorder.flush();
    const WavFile wav = readWav(path("Stuck.wav"));
    // Each frame fed is either in the file or counted as dropped: with 7 buffers, 1000 + 7 * 44100
    // = 309700 in total.
    EXPECT_EQ(wav.samples.size() / kChannels + recorder.droppedFrames(), 1000 + overflow * 44100);
}

}  // namespace
