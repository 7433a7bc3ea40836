#include "playback/TMultimedia.h"

#include "core/TRConfig.h"
#include "playback/MsgInfoTarget.h"
#include "tests/playback/PulseSinks.h"
#include "tests/support/IcyMp3Server.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The main window's part: keeps every published title (notice 3).
class TitleLog : public MsgInfoTarget {
public:
    void MsgInfo(int id, const QString& str, int) override {
        if (id == 3) {
            titles.push_back(str);
        }
    }
    bool has(const QString& title) const {
        return std::find(titles.begin(), titles.end(), title) != titles.end();
    }
    std::string describe() const {
        std::string out;
        for (const QString& t : titles) {
            out += "[" + t.toStdString() + "]\n";
        }
        return out;
    }
    std::vector<QString> titles;
};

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
};

}  // namespace

class StreamTitleEncodingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sinks = new PulseSinks; }
    static void TearDownTestSuite() { delete sinks; }

    void SetUp() override {
        if (!sinks->available()) {
            GTEST_SKIP() << "no PulseAudio server (PULSE_SERVER)";
        }
        RConfig = new TRConfig;
        RConfig->cBuffer = 0;
        engine = std::make_unique<TMultimedia>();
        engine->setMsgTarget(&log);
    }
    void TearDown() override {
        engine.reset();
        delete RConfig;
        RConfig = nullptr;
    }

    static PulseSinks* sinks;
    TempHome home;
    TitleLog log;
    std::unique_ptr<TMultimedia> engine;
};

PulseSinks* StreamTitleEncodingTest::sinks = nullptr;

TEST_F(StreamTitleEncodingTest, OpeningTitlesArriveRightWhateverTheStationsEncoding) {
    for (const TitleCase& c : kTitleCases) {
        SCOPED_TRACE(c.what);
        log.titles.clear();
        IcyMp3Server station(c.sent);
        engine->playChannel(station.url());
        EXPECT_TRUE(waitFor([&] { return log.has(QString::fromUtf8(c.shown)); }, 20000))
            << "titles:\n"
            << log.describe();
        engine->freeStream();
    }
}

TEST_F(StreamTitleEncodingTest, ChangedWindows1251TitleWhilePlayingArrivesRight) {
    IcyMp3Server station("Opening - Title");
    engine->playChannel(station.url());
    ASSERT_TRUE(waitFor([&] { return log.has("Opening - Title"); }, 20000)) << log.describe();
    station.setTitle(kCyrillic1251);
    EXPECT_TRUE(waitFor([&] { return log.has(QString::fromUtf8("Музыка - Песня")); }, 20000))
        << "titles:\n"
        << log.describe();
    engine->freeStream();
}
