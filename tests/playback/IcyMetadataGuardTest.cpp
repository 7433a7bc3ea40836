#include "tests/support/IcyDemuxer.h"

#include <gtest/gtest.h>

namespace {

// Three intervals are more than the detection buffer holds back before the demuxer sees them.
constexpr int kInterval = 6000;

struct BlockCase {
    const char* what;
    QByteArray text;
    QStringList titles;  // the titles shown for the block and then for "StreamTitle='After';"
};

}  // namespace

// A station's metadata block with a bare "StreamTitle=" or "StreamUrl=" field made the demuxer
// read past the field's memory (AddressSanitizer reports it); such a field is now passed over
// while the block's other fields, the blocks after it and the audio come through unchanged,
// however the stream is cut into buffers.
TEST(IcyMetadataGuardTest, BareValueKeysArePassedOverAndEverythingElseArrivesUnchanged) {
    const QByteArray audio = IcyDemuxer::mp3Audio(kInterval);
    const BlockCase blocks[] = {
        {"bare title key", "StreamTitle=';", {"After"}},
        {"bare URL key before a title", "streamurl=';StreamTitle='Song';", {"Song", "After"}},
        {"bare title key at the end of the block", "StreamUrl='x';STREAMTITLE=", {"After"}},
        {"ordinary block",
         "StreamTitle='Song';StreamUrl='http://example.org/';",
         {"Song", "After"}},
    };
    for (const BlockCase& block : blocks) {
        const QByteArray stream = audio + IcyDemuxer::metadataBlock(block.text) + audio +
                                  IcyDemuxer::metadataBlock("StreamTitle='After';") + audio;
        for (const qsizetype piece : {qsizetype(1), qsizetype(7), qsizetype(kInterval + 1),
                                      qsizetype(4096), qsizetype(0)}) {
            SCOPED_TRACE(std::string(block.what) + ", pieces of " + std::to_string(piece));
            const IcyDemuxer::Output out = IcyDemuxer::run(stream, kInterval, piece);
            EXPECT_EQ(out.titles, block.titles);
            EXPECT_TRUE(out.audio == audio + audio + audio) << out.audio.size() << " bytes";
        }
    }
}
