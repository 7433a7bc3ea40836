/*
 * Encodes a tone with the MP3 writer and checks the file in two ways: by decoding it through a
 * GStreamer pipeline, and by reading its first bytes for the ID3 tag and the length frame behind
 * it. The parameter sets repeat this for other sample rates and channel counts. A separate test
 * checks that an existing file survives an attempt to write to its path.
 */
#include "PcmPipeline.h"
#include "playback/Mp3FileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace {

struct Mp3Case {
    int rate;
    int channels;
    int decodedChannels;
    int samplesPerFrame;  // MPEG-1 layer III: 1152, MPEG-2 (below 32 kHz): 576
};

class Mp3File : public ::testing::TestWithParam<Mp3Case> {
protected:
    // Encodes `seconds` of a 440 Hz tone in 1000-frame pieces and closes the file.
    void encode(const QString& path, const QString& title, double seconds) {
        const auto [rate, channels, decodedChannels, samplesPerFrame] = GetParam();
        Mp3FileWriter writer(path, rate, channels, title);
        const auto total = static_cast<std::size_t>(seconds * rate);
        std::vector<float> pcm(1000 * channels);
        for (std::size_t done = 0; done < total; done += 1000) {
            const std::size_t n = std::min<std::size_t>(1000, total - done);
            for (std::size_t i = 0; i < n; ++i) {
                // Time counts from the start of the tone, not of the piece, so the sine runs on
                // without a jump between pieces.
                const double t = double(done + i) / rate;
                std::fill_n(pcm.begin() + i * channels, channels,
                            0.5f * float(std::sin(2 * std::numbers::pi * 440 * t)));
            }
            writer.write(pcm.data(), n);
        }
        writer.close();
    }
    QTemporaryDir dir;
};

TEST_P(Mp3File, decodesToItsLengthWithItsUtf16TitleAndAFinalLengthFrame) {
    const auto [rate, channels, decodedChannels, samplesPerFrame] = GetParam();
    const QString title = QString::fromUtf8("Кино – Группа крови");
    const QString path = QDir(dir.path()).filePath(title + ".mp3");
    encode(path, title, 3.0);

    const PcmCapture decoded =
        runPcmPipeline("filesrc location=\"" + path.toStdString() +
                       "\" ! id3demux ! mpegaudioparse ! mpg123audiodec ! audioconvert ! "
                       "audio/x-raw,format=F32LE ! appsink name=sink");
    ASSERT_EQ(decoded.rate, rate);
    EXPECT_EQ(decoded.channels, decodedChannels);
    EXPECT_NEAR(double(decoded.frames()) / rate, 3.0, 0.2);
    EXPECT_EQ(decoded.title, title);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(8192);
    ASSERT_TRUE(head.startsWith("ID3"));
    EXPECT_TRUE(head.contains("\x01\xFF\xFE") || head.contains("\x01\xFE\xFF"))
        << "title not in UTF-16";
    // The length frame replaces the placeholder right after the ID3v2 tag.
    const int tagSize = 10 + ((head[6] & 0x7f) << 21 | (head[7] & 0x7f) << 14 |
                              (head[8] & 0x7f) << 7 | (head[9] & 0x7f));
    // The tag size has 7 bits per byte and leaves out the tag's own 10-byte header: size bytes 0,
    // 0, 2, 1 mean 257, so the first MPEG frame starts at 267. Its sync begins with eight set
    // bits.
    ASSERT_EQ(quint8(head[tagSize]), 0xFF);
    // indexOf() gives -1 for the marker that is absent, so the larger result is the one found.
    const int xing = std::max(head.indexOf("Xing", tagSize), head.indexOf("Info", tagSize));
    ASSERT_GT(xing, tagSize);
    ASSERT_LT(xing, tagSize + 64);
    // Four flag bytes follow the marker; the lowest bit of the last says that a big-endian frame
    // count comes next.
    ASSERT_TRUE(head[xing + 7] & 1) << "no frame count";
    const quint32 mp3Frames = qFromBigEndian<quint32>(head.constData() + xing + 8);
    // At 44100 Hz, 3 s are 132300 samples, or about 115 frames of 1152.
    EXPECT_NEAR(double(mp3Frames) * samplesPerFrame / rate, 3.0, 0.1);
    // Marker, flags, frame count, byte count, 100-byte seek table and quality take 4+4+4+4+100+4 =
    // 120 bytes.
    EXPECT_EQ(head.indexOf("LAME", xing), xing + 120);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Mp3File,
                         ::testing::Values(Mp3Case{44100, 2, 2, 1152}, Mp3Case{22050, 1, 1, 576},
                                           Mp3Case{48000, 6, 2, 1152}));

TEST(Mp3FileWriter, refusesToReplaceAnExistingFile) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("Old.mp3");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("keep me");
    old.close();
    EXPECT_THROW(Mp3FileWriter(path, 44100, 2, "Old"), std::runtime_error);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "keep me");
}

}  // namespace
