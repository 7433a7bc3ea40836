/*
 * Checks a bounded, file-backed buffer of stream bytes and the reader that separates a stream's
 * audio from its metadata. Offsets count from the first byte ever appended and go on rising as old
 * bytes are dropped, so a position held by a caller keeps its meaning. The buffer tests append
 * through one end and read back by offset between oldest() and end(), with limits small enough to
 * be reached in a few calls.
 */
#include "playback/LiveBuffer.h"

#include "playback/IcyStreamReader.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Reads in 7-byte pieces, so even a full 10-byte ring takes more than one read. An empty read ends
// the loop, since an offset already dropped would otherwise never advance.
std::string readAll(const LiveBuffer& buffer, std::uint64_t from) {
    std::string out;
    char piece[7];
    while (from < buffer.end()) {
        const std::size_t got = buffer.read(from, piece, sizeof piece);
        if (got == 0) {
            break;
        }
        out.append(piece, got);
        from += got;
    }
    return out;
}

}  // namespace

TEST(LiveBuffer, KeepsTheNewestBytesOfItsCapacityInAFileThatNeverGrowsBeyondIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("cache/Tunavox/livebuffer");
    {
        // Neither parent folder exists in the fresh temporary directory, so opening also depends
        // on their being made.
        LiveBuffer buffer(path, 10, 1min);
        ASSERT_TRUE(buffer.isOpen());
        buffer.append("abcdef", 6);
        EXPECT_EQ(readAll(buffer, 0), "abcdef");
        buffer.append("ghijkl", 6);  // wraps around the ring
        EXPECT_EQ(buffer.oldest(), 2u);
        EXPECT_EQ(buffer.end(), 12u);
        EXPECT_EQ(readAll(buffer, buffer.oldest()), "cdefghijkl");
        char c = 0;
        EXPECT_EQ(buffer.read(1, &c, 1), 0u) << "an overwritten byte is gone";
        // 28 bytes have now been appended in all, so the kept range is offsets 18 to 28.
        buffer.append("0123456789ABCDEF", 16);  // more than the ring: its tail stays
        EXPECT_EQ(readAll(buffer, buffer.oldest()), "6789ABCDEF");
        EXPECT_LE(QFileInfo(path).size(), 10);
    }
    EXPECT_FALSE(QFileInfo::exists(path)) << "the file goes with the buffer";
}

TEST(LiveBuffer, DropsWhatIsOlderThanItsTimeLimit) {
    QTemporaryDir dir;
    LiveBuffer buffer(dir.filePath("b"), 1000, 300ms);
    buffer.append("old", 3);
    // Must stay longer than the 300 ms limit, so that "old" has expired by the next append.
    std::this_thread::sleep_for(400ms);
    buffer.append("new", 3);
    EXPECT_EQ(buffer.oldest(), 3u);
    EXPECT_EQ(readAll(buffer, buffer.oldest()), "new");
    EXPECT_GE(buffer.ageOf(0), 0ms);
}

TEST(LiveBuffer, TellsTheMetadataInForceAtEachOffset) {
    QTemporaryDir dir;
    LiveBuffer buffer(dir.filePath("b"), 1000, 1min);
    buffer.append("aaaa", 4);
    buffer.setMetadata("StreamTitle='One';");  // the first names what came before too
    buffer.append("bbbb", 4);
    buffer.setMetadata("StreamTitle='One';");  // the same again changes nothing
    buffer.setMetadata("StreamTitle='Two';");
    buffer.append("cccc", 4);
    // The titles cover offsets 0 to 8 and 8 to 12; next receives where the title in force stops,
    // or end() for the last one.
    std::uint64_t next = 0;
    EXPECT_EQ(buffer.metadataAt(0, &next), "StreamTitle='One';");
    EXPECT_EQ(next, 8u);
    EXPECT_EQ(buffer.metadataAt(9, &next), "StreamTitle='Two';");
    EXPECT_EQ(next, buffer.end());
    EXPECT_EQ(buffer.metadataChangeAtOrBefore(11), 8);
    EXPECT_EQ(buffer.metadataChangeAtOrBefore(5), 0);
}

TEST(LiveBuffer, ReaderWaitsForNewDataOrTheClose) {
    QTemporaryDir dir;
    LiveBuffer buffer(dir.filePath("b"), 1000, 1min);
    EXPECT_FALSE(buffer.waitBeyond(0, 20ms));
    std::thread writer([&] {
        std::this_thread::sleep_for(50ms);
        buffer.append("x", 1);
    });
    // Not an ASSERT: returning early would destroy a joinable thread, which terminates the
    // program.
    EXPECT_TRUE(buffer.waitBeyond(0, 5s));
    writer.join();
    buffer.close();
    EXPECT_FALSE(buffer.waitBeyond(1, 5s)) << "closed: no wait";
}

// A stream with a metadata block after every 4 bytes of audio, read in pieces of every size.
TEST(IcyStreamReader, SplitsAudioAndMetadataAcrossAnyReads) {
    const std::string title = "StreamTitle='A';";  // 16 bytes: one unit
    // The byte before each block gives its length in 16-byte units: 1 is the title alone, 0 is no
    // block and makes no callback, 2 is the title and 16 zeros.
    const std::string stream = "abcd" + std::string(1, '\1') + title + "efgh" +
                               std::string(1, '\0') + "ijkl" + std::string(1, '\2') + title +
                               std::string(16, '\0') + "mn";
    for (std::size_t piece = 1; piece <= stream.size(); ++piece) {
        SCOPED_TRACE(piece);
        std::string audio;
        std::vector<QByteArray> metadata;
        IcyStreamReader reader([&](const char* d, std::size_t n) { audio.append(d, n); },
                               [&](const QByteArray& m) { metadata.push_back(m); });
        reader.restart(4);
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            reader.feed(stream.data() + at, std::min(piece, stream.size() - at));
        }
        EXPECT_EQ(audio, "abcdefghijklmn");
        ASSERT_EQ(metadata.size(), 2u);
        EXPECT_EQ(metadata[0], QByteArray::fromStdString(title));
        EXPECT_EQ(metadata[1], QByteArray::fromStdString(title)) << "zero padding cut off";
    }
}
