// Cover lookups: the search term of a title, the choice among the store's results, and whole
// lookups against a store on 127.0.0.1 (found, nothing found, failing, slow, and a slow answer
// for an earlier title that must not cover the current one).
#include "online/CoverLookups.h"

#include "online/CoverSearch.h"
#include "online/TCover.h"
#include "playback/PlayerModel.h"
#include "tests/catalogue/LoopbackServer.h"
#include "tests/online/Guarded.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

#include <chrono>
#include <map>
#include <memory>
#include <thread>

namespace {

// Encodes a square of one colour as PNG. PNG is lossless, so colourOf can compare the pixel at
// (50, 50) exactly with the colour a test asked for. The buffer writes straight into bytes.
QByteArray png(QColor colour) {
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// Builds the store's JSON by hand, one entry per address, with resultCount taken from the list.
// The addresses are not escaped, so they must hold no quote or backslash. An empty list gives a
// valid answer with resultCount 0 and an empty array.
QByteArray answerWith(const QStringList& artwork) {
    QByteArray results;
    for (const QString& url : artwork) {
        results += (results.isEmpty() ? "" : ",") +
                   QByteArray(R"({"collectionName":"x","artworkUrl100":")") + url.toUtf8() + "\"}";
    }
    return R"({"resultCount":)" + QByteArray::number(artwork.size()) + R"(,"results":[)" + results +
           "]}";
}

TEST(CoverSearchTest, SearchTermRunsToTheSecondBlank) {
    // The term keeps its closing blank: in "Band Name - Song" the blanks are at 4 and 9, so the
    // first ten characters are taken. Titles with fewer than two blanks, such as "Two Words", give
    // an empty term.
    const std::map<QString, QString> cases{{"Band Name - Song", "Band Name "},
                                           {"Band - Song Title", "Band - "},
                                           {"Unknown", ""},
                                           {"Two Words", ""},
                                           {"", ""}};
    for (const auto& [title, term] : cases) {
        EXPECT_EQ(CoverSearch::searchTerm(title), term) << title.toStdString();
    }
}

TEST(CoverSearchTest, RequestKeepsTheWholeTermInOneQueryValue) {
    // The slash and the ampersand must be escaped, or "AC/DC & Co " would end at the ampersand and
    // start another parameter. The closing blank survives as %20.
    EXPECT_EQ(CoverSearch::requestUrl("http://h", "AC/DC & Co "),
              "http://h/WebObjects/MZStoreServices.woa/wa/wsSearch?term=AC%2FDC%20%26%20Co%20"
              "&country=us&entity=album");
}

TEST(CoverSearchTest, ChoosesAmongAllResultsButTheLast) {
    struct Case {
        int results;
        int expectedBound;
    };
    // The bound passed to the picker is one less than the number of results, but at least 1, so a
    // single result can still be chosen.
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{10, 9}}) {
        QStringList artwork;
        for (int i = 0; i < c.results; ++i) {
            artwork << QStringLiteral("http://art/%1").arg(i);
        }
        int bound = 0;
        // Records the bound and takes the highest index it allows. With 10 results the bound is 9
        // and index 8 is chosen; index 9 stays out of reach.
        const auto highest = [&bound](int b) {
            bound = b;
            return b - 1;
        };
        EXPECT_EQ(CoverSearch::pickArtwork(answerWith(artwork), highest),
                  artwork[std::max(c.results - 2, 0)]);
        EXPECT_EQ(bound, c.expectedBound) << c.results << " results";
    }
}

TEST(CoverSearchTest, AnswersWithoutACoverAddress) {
    const auto first = [](int) { return 0; };
    // A well-formed answer without results is a normal outcome and gives nullopt, while the
    // malformed bodies below throw.
    EXPECT_EQ(CoverSearch::pickArtwork(R"({"resultCount":0,"results":[]})", first), std::nullopt);
    // In turn: no JSON, an array at the top, an empty body, results that are no array, an entry
    // without an address, and an address that is a number.
    for (const QByteArray& bad :
         {QByteArray("<html>busy</html>"), QByteArray("[1,2]"), QByteArray(),
          QByteArray(R"({"results":{}})"), QByteArray(R"({"results":[{}]})"),
          QByteArray(R"({"results":[{"artworkUrl100":5}]})")}) {
        EXPECT_THROW(CoverSearch::pickArtwork(bad, first), std::runtime_error) << bad.toStdString();
    }
}

// A store on 127.0.0.1: answers per search term, pictures under /art/.
class CoverLookupsTest : public ::testing::Test {
protected:
    CoverLookupsTest() {
        server.get(CoverSearch::kSearchPath,
                   [this](const httplib::Request& request, httplib::Response& response) {
                       const QString term = QString::fromStdString(request.get_param_value("term"));
                       // Only this term is delayed. The delay is read when the request comes in,
                       // so a test must set slowMs before it publishes the title.
                       if (term == "Slow Band ") {
                           std::this_thread::sleep_for(std::chrono::milliseconds(slowMs.get()));
                       }
                       // Works on a copy, so the iterator stays valid even if the test changes the
                       // answers meanwhile.
                       const auto all = answers.get();
                       const auto answer = all.find(term);
                       // A term no test has given an answer for gets a 404; "No Answer - x" relies
                       // on this.
                       if (answer == all.end()) {
                           response.status = 404;
                           return;
                       }
                       response.set_content(answer->second.toStdString(), "text/javascript");
                   });
        for (const auto& [name, colour] : colours) {
            server.serveBytes("/art/" + name.toStdString() + ".png", png(colour));
        }
        server.serveBytes("/art/broken.png", "not a picture");
        server.start();
        QObject::connect(&player, &PlayerModel::coverChanged,
                         [this](const QImage& cover) { shownCovers << cover; });
        lookups = std::make_unique<CoverLookups>("http://" + server.host(), player);
    }

    // The player publishes `title`, which starts its lookup; the title published already is
    // looked up once more.
    void publish(const QString& title) {
        if (player.hasTitle() && player.title() == title) {
            EXPECT_TRUE(lookups->start(title));
        } else {
            player.setTitle(title);
        }
    }

    QString art(const char* name) const {
        return server.url("/art/" + QLatin1String(name) + ".png");
    }

    // Publishes `titles` at once, waits until all their lookups have ended and returns every
    // cover the player was given so far.
    QList<QImage> lookUp(const QStringList& titles) {
        for (const QString& title : titles) {
            publish(title);
        }
        // Waits for every lookup still running, including those begun by an earlier publish, so a
        // late result has had its chance to show up before the covers are counted.
        EXPECT_TRUE(waitFor([this] { return lookups->running() == 0; }));
        QCoreApplication::processEvents();  // the results posted before the lookups ended
        return shownCovers;
    }

    // get and set each take the lock, but the change between them is not covered by it. Only the
    // test's own thread may therefore call this; the server's threads just read.
    void answer(const QString& term, const QByteArray& body) {
        auto all = answers.get();
        all[term] = body;
        answers.set(all);
    }

    // Drops the alpha byte, so expected colours must be masked the same way. The picture must be
    // larger than 50 by 50; a null cover has to be checked with isNull instead.
    static QRgb colourOf(const QImage& picture) { return picture.pixel(50, 50) & 0xFFFFFF; }

    const std::map<QString, QColor> colours{
        {"red", Qt::red}, {"green", Qt::green}, {"blue", Qt::blue}, {"yellow", Qt::yellow}};
    Guarded<std::map<QString, QByteArray>> answers;
    // The default must stay below TCover::kTimeoutMs: the test with an earlier title needs the
    // slow lookup to get its answer and go on to fetch the picture.
    Guarded<int> slowMs{1500};
    LoopbackServer server;
    PlayerModel player;
    QString shown;
    QList<QImage> shownCovers;
    // Made only after the server has started, as it needs the address. Declared last so that it is
    // destroyed first, while the player and the server still exist.
    std::unique_ptr<CoverLookups> lookups;
};

TEST_F(CoverLookupsTest, OneResultIsShown) {
    answer("Band Name ", answerWith({art("red")}));
    shown = "Band Name - Song";
    const QList<QImage> covers = lookUp({shown});
    ASSERT_EQ(covers.size(), 1);
    EXPECT_EQ(colourOf(covers[0]), QColor(Qt::red).rgb() & 0xFFFFFF);
}

TEST_F(CoverLookupsTest, OfThreeResultsOnlyTheFirstTwoAreChosen) {
    answer("Band Name ", answerWith({art("red"), art("green"), art("blue")}));
    shown = "Band Name - Song";
    QList<int> bounds;
    // Replaces the choice with a fixed one: three results give bound 2, so index 1, green, is
    // taken. bounds is read only after lookUp has seen all lookups end.
    lookups->setPick([&bounds](int bound) {
        bounds << bound;
        return bound - 1;
    });
    lookUp({shown});
    // The same title again takes the branch of publish that calls start directly. shownCovers
    // keeps growing, so the second cover is at index 1.
    const QList<QImage> covers = lookUp({shown});
    ASSERT_EQ(covers.size(), 2);
    EXPECT_EQ(colourOf(covers[1]), QColor(Qt::green).rgb() & 0xFFFFFF);
    EXPECT_EQ(bounds, QList<int>({2, 2}));
    EXPECT_FALSE(server.requests().contains("GET /art/blue.png"));
}

TEST_F(CoverLookupsTest, EveryFailureShowsTheDefaultCover) {
    answer("Not Json ", "<html>maintenance</html>");
    answer("Empty Result ", answerWith({}));
    answer("Broken Picture ", answerWith({art("broken")}));
    answer("Missing Picture ", answerWith({server.url("/art/none.png")}));
    answer("Slow Band ", answerWith({art("red")}));
    // Two seconds beyond the timeout, so the lookup gives up before the server answers.
    slowMs.set(int(TCover::kTimeoutMs) + 2000);
    // Each title fails at another step: unreadable answer, no results, undecodable picture,
    // picture not served, 404 for the search, timeout, and a title that yields no search term.
    const QStringList titles{"Not Json - x",
                             "Empty Result - x",
                             "Broken Picture - x",
                             "Missing Picture - x",
                             "No Answer - x",
                             "Slow Band - x",
                             "Unknown"};
    for (const QString& title : titles) {
        shown = title;
        // The fixture collects covers across lookups; without clearing, the count of one would
        // hold for the first title only.
        shownCovers.clear();
        const QList<QImage> covers = lookUp({title});
        ASSERT_EQ(covers.size(), 1) << title.toStdString();
        EXPECT_TRUE(covers[0].isNull()) << title.toStdString();
    }
}

TEST_F(CoverLookupsTest, NoServiceShowsTheDefaultCover) {
    PlayerModel unreachablePlayer;
    QObject::connect(&unreachablePlayer, &PlayerModel::coverChanged,
                     [this](const QImage& cover) { shownCovers << cover; });
    // Needs its own player, since the fixture's lookups already serve the other one. Declared
    // after that player, it is destroyed before it.
    CoverLookups unreachable{"http://127.0.0.1:1", unreachablePlayer};
    unreachablePlayer.setTitle("Band Name - Song");
    ASSERT_TRUE(waitFor([&] { return shownCovers.size() == 1; }));
    EXPECT_TRUE(shownCovers[0].isNull());
}

TEST_F(CoverLookupsTest, ASlowLookupForAnEarlierTitleNeverCoversTheCurrentOne) {
    answer("Slow Band ", answerWith({art("red")}));
    answer("Fast Band ", answerWith({art("yellow")}));
    // The slow lookup starts first and is still waiting on the server when the second title is
    // published, so its red cover arrives for a title no longer current.
    publish("Slow Band - Old Song");
    shown = "Fast Band - New Song";
    const QList<QImage> covers = lookUp({shown});
    ASSERT_EQ(covers.size(), 1);
    EXPECT_EQ(colourOf(covers[0]), QColor(Qt::yellow).rgb() & 0xFFFFFF);
    EXPECT_TRUE(server.requests().contains("GET /art/red.png"));  // it did finish, unseen
}

TEST_F(CoverLookupsTest, StoppingEndsASlowLookupAndRefusesNewOnes) {
    answer("Slow Band ", answerWith({art("red")}));
    slowMs.set(2000);
    shown = "Slow Band - x";
    publish(shown);
    // stop has to meet a lookup that has already reached the server, not one that has yet to
    // begin.
    ASSERT_TRUE(waitFor([this] { return server.requests().size() == 1; }));
    lookups->stop();
    // Checked without waiting: stop may return only once no lookup is left.
    EXPECT_EQ(lookups->running(), 0);
    EXPECT_FALSE(lookups->start(shown));
    // Delivers anything the stopped lookup may have posted; otherwise the list could be empty
    // merely because nothing had been handled yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownCovers.isEmpty());
}

}  // namespace
