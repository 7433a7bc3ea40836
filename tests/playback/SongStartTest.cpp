/*
 * Checks where SongStart places the beginning of the song being played, and how it reads a title
 * out of a metadata text. A case replays its steps into a new LiveBuffer and asks about the last
 * byte.
 */
#include "playback/SongStart.h"

#include "playback/LiveBuffer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// One step of a station's stream: `bytes` of audio, then (when not empty) a metadata text.
struct Step {
    // Appended before the text is set, so a text belongs to the offset reached by then: after
    // steps of 0 and 100 bytes the second text stands at 100.
    std::size_t bytes;
    const char* metadata;
};

struct Case {
    const char* name;
    std::uint64_t capacity;
    std::vector<Step> steps;
    std::optional<std::uint64_t> start;  // of the song playing at the last byte
};

}  // namespace

TEST(SongStart, FindsTheTitleChangeOfTheSongPlayingWhileTheBufferHoldsIt) {
    // In the ring case 1300 bytes pass through a capacity of 1000, so the change at 100 is gone.
    // In the last case the steps add up to 100 + 100 = 200, where the third title begins.
    const Case cases[] = {
        {"the station's first title: its song's start was never received",
         1000,
         {{0, "StreamTitle='One';"}, {300, ""}},
         std::nullopt},
        {"a change still kept",
         1000,
         {{0, "StreamTitle='One';"}, {100, "StreamTitle='Two';"}, {300, ""}},
         100},
        {"a change pushed out of the ring",
         1000,
         {{0, "StreamTitle='One';"}, {100, "StreamTitle='Two';"}, {1200, ""}},
         std::nullopt},
        {"another field changed, not the title: the song goes on",
         1000,
         {{0, "StreamTitle='One';"},
          {100, "StreamTitle='Two';"},
          {100, "StreamTitle='Two';StreamUrl='x';"},
          {100, ""}},
         100},
        {"the latest of several changes",
         1000,
         {{0, "StreamTitle='One';"},
          {100, "StreamTitle='Two';"},
          {100, "StreamTitle='Three';"},
          {50, ""}},
         200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        LiveBuffer buffer(dir.filePath("livebuffer"), c.capacity, 10min);
        ASSERT_TRUE(buffer.isOpen());
        for (const Step& step : c.steps) {
            buffer.append(std::string(step.bytes, 'a').data(), step.bytes);
            if (*step.metadata != '\0') {
                buffer.setMetadata(step.metadata);
            }
        }
        // end() is one past the last byte; the cases append at least one byte, so the subtraction
        // cannot go below zero.
        EXPECT_EQ(SongStart::find(buffer, buffer.end() - 1), c.start);
    }
}

TEST(SongStart, ReadsTheRawTitleOfAMetadataText) {
    EXPECT_EQ(SongStart::titleOf("StreamTitle='A - B';StreamUrl='u';"), "A - B");
    // An apostrophe inside the title does not end it, and a doubled one is returned as sent.
    EXPECT_EQ(SongStart::titleOf("StreamTitle='It''s';"), "It''s");
    EXPECT_EQ(SongStart::titleOf("StreamUrl='u';"), "");
}
