#include "tests/playback/EngineFixture.h"
#include "tests/support/IcecastServer.h"
#include "tests/support/OggChainFeeder.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <iostream>

using Codec = OggChainFeeder::Codec;

// Chained Ogg stations: Icecast sends every track as a new logical stream (new headers, new
// comments) on the listener's connection. Each codec is listened to for 40 s across several of
// them.
class ChainedOggTest : public EngineFixture, public ::testing::WithParamInterface<Codec> {
protected:
    static void SetUpTestSuite() {
        EngineFixture::SetUpTestSuite();
        icecast = new IcecastServer;
    }
    static void TearDownTestSuite() {
        delete icecast;
        EngineFixture::TearDownTestSuite();
    }

    int count(int id) const {
        return int(std::count_if(log.all.begin(), log.all.end(),
                                 [&](const Notice& n) { return n.id == id; }));
    }
    // The titles published, without repeats in a row.
    QStringList publishedTitles() const {
        QStringList titles;
        for (const Notice& n : log.all) {
            if (n.id == TitleNotice && (titles.isEmpty() || titles.back() != n.text)) {
                titles << n.text;
            }
        }
        return titles;
    }

    static IcecastServer* icecast;
};

IcecastServer* ChainedOggTest::icecast = nullptr;

TEST_P(ChainedOggTest, PlaysAcrossLogicalStreamsOnOneConnectionPublishingEachStreamsTitle) {
    const QStringList titles = {"Artist - One",  "Artist - Two", "Artist - Three", "Artist - Four",
                                "Artist - Five", "Artist - Six", "Artist - Seven"};
    const QString mount = QString("/chain-%1.ogg").arg(OggChainFeeder::name(GetParam())).toLower();
    OggChainFeeder feeder(*icecast, mount, GetParam(), titles, 10);
    ASSERT_TRUE(feeder.started());
    ASSERT_TRUE(icecast->waitForMount(mount));

    engine->playChannel(icecast->url(mount));
    ASSERT_TRUE(waitForPlaying()) << log.describe();
    // The first sound waits for the buffer and for the stream's next pages.
    ASSERT_TRUE(soundWithin(sinks->first(), 20000)) << log.describe();
    const double share = PulseSinks::soundShare(sinks->first(), 40000, kSound);
    std::cout << OggChainFeeder::name(GetParam()) << " chained: sound in " << share * 100
              << " % of 40 s\n";

    EXPECT_GE(share, 0.9) << "notices:\n" << log.describe();
    EXPECT_EQ(count(4), 1) << "one opening, no reconnection:\n" << log.describe();
    EXPECT_EQ(icecast->listeners(mount), 1);
    EXPECT_TRUE(engine->isPlaying());
    // Every title shown is a stream's own, in the order sent, with no empty one between them.
    QStringList shown = publishedTitles();
    ASSERT_FALSE(shown.isEmpty());
    if (shown.front().isEmpty()) {
        shown.pop_front();  // a stream that sends its first title only with its first sound
    }
    ASSERT_GE(shown.size(), 4) << "three title changes in 40 s:\n" << log.describe();
    const qsizetype first = titles.indexOf(shown.front());
    ASSERT_GE(first, 0) << shown.front().toStdString();
    EXPECT_EQ(shown.join(" | ").toStdString(),
              titles.mid(first, shown.size()).join(" | ").toStdString());
}

INSTANTIATE_TEST_SUITE_P(Codecs, ChainedOggTest,
                         ::testing::Values(Codec::Vorbis, Codec::Opus, Codec::Flac),
                         [](const auto& info) { return OggChainFeeder::name(info.param); });
