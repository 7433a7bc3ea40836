#include "playback/TMultimedia.h"

#include "tests/playback/EngineFixture.h"
#include "tests/support/IcyMp3Server.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TitleCase {
    const char* what;
    QByteArray sent;  // the raw bytes of the station's StreamTitle
    const char* shown;
};

// "Музыка - Песня" as Windows-1251 bytes, as Russian stations send it.
const QByteArray kCyrillic1251 = QByteArray("\xCC\xF3\xE7\xFB\xEA\xE0 - \xCF\xE5\xF1\xED\xFF");

const std::vector<TitleCase> kTitleCases = {
    {"Windows-1251 Cyrillic", kCyrillic1251, "Музыка - Песня"},
    {"UTF-8 Cyrillic", QByteArray("Музыка - Песня"), "Музыка - Песня"},
    // Valid UTF-8 with Latin letters stays UTF-8, never read as Windows-1251.
    {"UTF-8 accents and Cyrillic", QByteArray("Café - Ёжик"), "Café - Ёжик"},
    {"plain ASCII", QByteArray("Artist - Song"), "Artist - Song"},
    // A right-to-left override would show "Song - exe.live" for what is written below.
    {"bidirectional controls", QByteArray("Song - \u2066c\u202Eevil.exe\u2069"),
     "Song - cevil.exe"},
};

}  // namespace

using StreamTitleEncodingTest = EngineFixture;

TEST_F(StreamTitleEncodingTest, OpeningTitlesArriveRightWhateverTheStationsEncoding) {
    for (const TitleCase& c : kTitleCases) {
        SCOPED_TRACE(c.what);
        log.all.clear();
        IcyMp3Server station(c.sent);
        engine->playChannel(station.url());
        EXPECT_TRUE(
            waitFor([&] { return log.has(TitleNotice, QString::fromUtf8(c.shown)); }, 20000))
            << log.describe();
        engine->freeStream();
    }
}

TEST_F(StreamTitleEncodingTest, ChangedWindows1251TitleWhilePlayingArrivesRight) {
    IcyMp3Server station("Opening - Title");
    engine->playChannel(station.url());
    ASSERT_TRUE(waitFor([&] { return log.has(TitleNotice, "Opening - Title"); }, 20000))
        << log.describe();
    station.setTitle(kCyrillic1251);
    EXPECT_TRUE(
        waitFor([&] { return log.has(TitleNotice, QString::fromUtf8("Музыка - Песня")); }, 20000))
        << log.describe();
    engine->freeStream();
}
