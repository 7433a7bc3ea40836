// Outages as a listener meets them: the news servers or the catalogue servers down on their own,
// with and without a catalogue stored by an earlier run, and a catalogue damaged in a few places.
// Real HTTP servers on 127.0.0.1, the real news fetch and the real catalogue loader, prepared
// ahead of the windows as at start-up, into a recording list view.
#include "catalogue/TLoadImage.h"
#include "catalogue/TTController.h"
#include "core/ProcessState.h"
#include "online/NewsBanner.h"
#include "online/TNews.h"
#include "platform/RegStore.h"
#include "tests/catalogue/CatalogueArchive.h"
#include "tests/catalogue/CatalogueFixture.h"
#include "tests/catalogue/LoopbackServer.h"
#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <algorithm>
#include <memory>

namespace {

using List = LoaderView::List;

const QString nobodyListens = "127.0.0.1:1";

// Swallows the announcements: these tests judge the news by the messages and by newsOnline, not by
// what is drawn.
class NoBanner : public NewsBanner {
public:
    void showNews(const QImage&, const QString&, const QString&, bool) override {}
    void hideNews() override {}
};

class OutagesTest : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        // A process-wide flag that a test with the news down leaves false, so it is set before
        // each test and again in TearDown.
        newsOnline = true;
        // Beta is stored before Alpha on purpose: the tests expect the main list as Alpha, Beta,
        // so the order shown is not that of the archive.
        catalogueServer.serveBytes(
            "/list/list_en/list_en.zip",
            catalogueArchiveOf(catalogue(station(2, "Beta") + "," + station(1, "Alpha"))));
        catalogueServer.start();
        // An empty list: the news servers answer, yet there is nothing to announce.
        newsServer.serveBytes(TNews::kListPath, "[]");
        newsServer.start();
        services.writeText("zippass", QString::fromLatin1(kArchivePassword));
        catalogueUp(true);
        newsUp(true);
        RConfig->cRemFilters = false;
        RConfig->cRemLastRadio = false;
        // The tests expect this entry to bring back station 2 as the favourite, whatever its name
        // is in the catalogue served.
        writeFile(RConfig->Izbfile, "20\r\n");
        writeFile(RConfig->Myfile,
                  "@ID@_my1|@TITLE@_Mine|@GENRE@_|@IMG@_m.jpg|@URL@_http://m|\r\n");
    }

    void TearDown() override {
        // The load must have ended before the news and the base fixture are taken down, as it may
        // still be using what they tear down.
        waitForLoad();
        news.reset();
        newsOnline = true;
        CatalogueFixture::TearDown();
    }

    // The second address is dead in both cases, so up means that the first one alone answers, and
    // down means that neither does.
    void catalogueUp(bool up) {
        services.writeText("catalogue1", up ? catalogueServer.host() : nobodyListens);
        services.writeText("catalogue2", nobodyListens);
    }
    void newsUp(bool up) {
        const QString host = up ? "http://" + newsServer.host() : "http://" + nobodyListens;
        services.writeText("news1", host);
        services.writeText("news2", host);
    }

    // A start of the program as far as the catalogue and the news go: the catalogue load is
    // prepared while the windows are made, the main window starts the news fetch, and the load
    // goes on once the windows are there (here: once the fetch has ended).
    void startProgram() {
        // A new start begins with both flags true, whatever an earlier run in the same process
        // found out.
        serverOnline = true;
        newsOnline = true;
        // A test may start the program twice. Rows, view calls and messages of the first run must
        // go, or the checks would count them for the second.
        controller.releaseFilterRows();
        controller.releaseChannelRows();
        controller.releaseFavouriteRows();
        controller.releaseMyRows();
        view.calls.clear();
        messages.clear();
        ASSERT_TRUE(TTController::prepareFirst(controller));
        news = std::make_unique<TNews>();
        news->setBanner(&banner);
        ASSERT_TRUE(news->inits());
        // The prepared catalogue load waits while the news fetch runs to its end. The events
        // handled next deliver what the fetch posted, so a news failure is reported before the
        // load goes on.
        ASSERT_TRUE(waitFor([this] { return news->fetchesRunning() == 0; }));
        QCoreApplication::processEvents();
        ASSERT_TRUE(TTController::start(controller, true));
        waitForLoad();
    }

    static void waitForLoad() {
        const QDeadlineTimer deadline(60'000);
        // Both the catalogue and the image loader must be idle. Events are handled while waiting,
        // so that results posted to this thread can arrive; the deadline keeps a stuck load from
        // hanging the test run.
        while ((TTController::running() || TLoadImage::running()) && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        ASSERT_FALSE(TTController::running() || TLoadImage::running());
    }

    // Skips the eight letters of "SetTitle" and one separator, so a call with an empty title gives
    // "". At least one SetTitle call must have been recorded.
    QString lastTitle() const { return view.callsStartingWith("SetTitle").last().mid(9); }
    QString connectFailure() const { return MyLang->gs("connect_faill"); }
    // Demands the exact number and compares only the beginning, so a message may go on after the
    // common wording. Any other message, such as "Load list fail", makes it false.
    bool onlyConnectFailures(int count) const {
        return messages.size() == count &&
               std::all_of(messages.begin(), messages.end(),
                           [this](const QString& m) { return m.startsWith(connectFailure()); });
    }

    platform::RegStore services = platform::RegStore::forKey("Software\\Tunavox\\Services");
    LoopbackServer catalogueServer;
    LoopbackServer newsServer;
    NoBanner banner;
    // Declared after the banner it points to, and reset in TearDown before the base fixture goes.
    std::unique_ptr<TNews> news;
};

TEST_F(OutagesTest, TheNewsServersDownLeaveTheCatalogueAndItsControlsAlone) {
    newsUp(false);
    startProgram();

    EXPECT_TRUE(onlyConnectFailures(1)) << messages.join(" | ").toStdString();  // the news' own
    // The two outages are kept apart: the failed news fetch clears only newsOnline, while
    // serverOnline stays true and the refresh below can still load.
    EXPECT_FALSE(newsOnline);
    EXPECT_TRUE(serverOnline);
    EXPECT_EQ(view.names(List::Main), QStringList({"Alpha", "Beta"}));
    EXPECT_EQ(view.names(List::Favourites), QStringList({"Beta"}));
    EXPECT_EQ(view.names(List::My), QStringList({"Mine"}));
    EXPECT_FALSE(view.locked);
    EXPECT_EQ(lastTitle(), "");

    // A refresh still loads, and the news stay quiet for the rest of the run.
    messages.clear();
    ASSERT_TRUE(controller.updatechannels());
    waitForLoad();
    EXPECT_EQ(view.names(List::Main), QStringList({"Alpha", "Beta"}));
    // The same TNews is asked again while newsOnline is false: the call is still accepted, but no
    // second message may appear.
    ASSERT_TRUE(news->inits());
    ASSERT_TRUE(waitFor([this] { return news->fetchesRunning() == 0; }));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

TEST_F(OutagesTest, TheCatalogueServersDownWithNothingStoredStillLoadTheOwnStations) {
    catalogueUp(false);
    startProgram();

    // The order matters: first the failed connection, then the missing list, as there is no stored
    // archive to fall back on.
    ASSERT_EQ(messages.size(), 2) << messages.join(" | ").toStdString();
    EXPECT_TRUE(messages[0].startsWith(connectFailure()));
    EXPECT_EQ(messages[1], "Load list fail");
    EXPECT_FALSE(serverOnline);
    EXPECT_TRUE(view.names(List::Main).isEmpty());
    EXPECT_EQ(view.names(List::My), QStringList({"Mine"}));
    EXPECT_FALSE(view.locked) << "the own stations can be played";
    EXPECT_EQ(lastTitle(), MyLang->gs("ver_connect"));
    // With no catalogue loaded the favourite matches no station, yet its entry must stay in the
    // file for the next successful run.
    EXPECT_EQ(readFile(RConfig->Izbfile), "20\r\n");
}

TEST_F(OutagesTest, TheCatalogueServersDownAfterAnEarlierRunLoadTheStoredCatalogue) {
    startProgram();  // the earlier run stores the archive
    ASSERT_EQ(view.names(List::Main), QStringList({"Alpha", "Beta"}));
    ASSERT_TRUE(QFile::exists(RConfig->Pathapp + "len.zip"));

    catalogueUp(false);
    startProgram();

    // A single message: the connection failed, but the stored archive was loaded, so "Load list
    // fail" must not follow. The title reports the stored list instead.
    EXPECT_TRUE(onlyConnectFailures(1)) << messages.join(" | ").toStdString();
    EXPECT_FALSE(serverOnline);
    EXPECT_EQ(view.names(List::Main), QStringList({"Alpha", "Beta"}));
    EXPECT_EQ(view.names(List::Favourites), QStringList({"Beta"}));
    EXPECT_EQ(view.names(List::My), QStringList({"Mine"}));
    EXPECT_EQ(view.names(List::Genre), QStringList({"Rock"}));
    EXPECT_FALSE(view.locked);
    EXPECT_EQ(lastTitle(), MyLang->gs("status_storedlist"));
    // Said in both languages.
    const TMyLang russian("ru");
    // Differing texts show that Russian has its own entry and does not repeat the English one.
    EXPECT_NE(russian.gs("status_storedlist"), MyLang->gs("status_storedlist"));
    EXPECT_FALSE(russian.gs("status_storedlist").isEmpty());
}

TEST_F(OutagesTest, DamagedNamesAndABrokenRecordCostOnlyThemselves) {
    // Three kinds of broken UTF-8: 0xFF, which is never valid, and the lead bytes 0xE9 and 0xC3
    // without their continuation. Echo has text where its id should be a number. A letter from A
    // to F straight after such an escape would be read as part of it.
    const std::string stations = station(1, "Alpha") + "," + station(2, "Bad\xFFName") + "," +
                                 station(3, "Caf\xE9") + "," + station(4, "D\xC3") + "," +
                                 R"({"id": "five", "name": "Echo"})" + "," + station(6, "Foxtrot");
    LoopbackServer damaged;
    damaged.serveBytes("/list/list_en/list_en.zip", catalogueArchiveOf(catalogue(stations)));
    damaged.start();
    // Takes the place of the intact server that SetUp entered; it must be written before
    // startProgram.
    services.writeText("catalogue1", damaged.host());
    startProgram();

    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    EXPECT_TRUE(plainMessages.isEmpty()) << plainMessages.join(" | ").toStdString();
    // Each damaged byte becomes one U+FFFD and the station stays. Only Echo is dropped, and
    // Foxtrot behind it shows that reading goes on after the broken record.
    EXPECT_EQ(view.names(List::Main),
              QStringList({"Alpha", "Bad\uFFFDName", "Caf\uFFFD", "D\uFFFD", "Foxtrot"}));
    // The favourite is found although its name is damaged, since the stored entry does not depend
    // on the name.
    EXPECT_EQ(view.names(List::Favourites), QStringList({"Bad\uFFFDName"}));
    EXPECT_FALSE(view.locked);
}

}  // namespace
