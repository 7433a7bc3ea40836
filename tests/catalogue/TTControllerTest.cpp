#include "CatalogueArchive.h"
#include "CatalogueFixture.h"
#include "LoopbackServer.h"
#include "catalogue/TLoadImage.h"
#include "catalogue/TTController.h"
#include "core/ProcessState.h"
#include "platform/RegStore.h"
#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using List = LoaderView::List;

const std::string archivePath = "/list/list_en/list_en.zip";

class TTControllerTest : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        server.get(R"(/l/.*)", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("logo bytes", "image/png");
        });
        // A logo host that answers only when the test lets it.
        server.get(R"(/slow/.*)", [this](const httplib::Request&, httplib::Response& response) {
            const QDeadlineTimer deadline(60'000);
            while (!releaseSlowLogos && !deadline.hasExpired()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            response.set_content("slow logo", "image/png");
        });
        server.get(archivePath, [this](const httplib::Request&, httplib::Response& response) {
            if (sendLastModified) {
                response.set_header("Last-Modified", "Mon, 15 Dec 2025 10:00:00 GMT");
            }
            response.set_content(archive, "application/zip");
        });
        server.start();
        const auto services = platform::RegStore::forKey("Software\\Tunavox\\Services");
        services.writeText("catalogue1", server.host());
        services.writeText("catalogue2", "127.0.0.1:1");
        services.writeText("zippass", QString::fromLatin1(kArchivePassword));
        RConfig->cRemFilters = false;
        RConfig->cRemLastRadio = false;
        logosLoaded = false;
        publish(twoStations());
        writeFile(RConfig->Izbfile, "20\r\n");
        writeFile(RConfig->Myfile,
                  "@ID@_my1|@TITLE@_Mine|@GENRE@_|@IMG@_m.jpg|@URL@_http://m|\r\n");
    }

    // Slow logo handlers are released first so that a pass waiting for them can end. The load has
    // to be over before the base class takes down what it works on. A failed assertion in
    // waitForLoad leaves only that helper, so the base TearDown still runs.
    void TearDown() override {
        releaseSlowLogos = true;
        waitForLoad();
        CatalogueFixture::TearDown();
    }

    std::string logoOf(int id) const {
        return R"("logo": ")" + server.url(QStringLiteral("/l/%1.png").arg(id)).toStdString() +
               R"(", )";
    }
    // The archive the catalogue server hands out from now on, and no local copy of an older one.
    void publish(const std::string& stations) { serve(catalogueArchiveOf(catalogue(stations))); }
    void serve(const QByteArray& bytes) {
        archive = bytes.toStdString();
        QFile::remove(RConfig->Pathapp + "len.zip");
    }
    std::string twoStations() const {
        return station(2, "Beta", logoOf(2)) + "," + station(1, "Alpha", logoOf(1));
    }

    // Starts a load and lets the UI thread serve it until the loader and its logo pass are done.
    void load(bool firststart) {
        // A failed ASSERT in a helper returns from the helper alone; the calling test goes on to
        // its next line.
        ASSERT_TRUE(TTController::start(controller, firststart));
        waitForLoad();
    }
    // A first load prepared while nothing serves the UI thread, as while the windows are made,
    // and started once the catalogue server has been asked. Nothing may be shown before the start.
    void loadPrepared() {
        // The count is taken before the preparation, so requests left over from an earlier round
        // do not end the wait below.
        const auto asked = server.requests().size();
        const bool online = serverOnline;
        ASSERT_TRUE(TTController::prepareFirst(controller));
        const QDeadlineTimer deadline(60'000);
        // This loop sleeps and handles no events, so the loader gets no help from the UI thread
        // before the start.
        while (server.requests().size() == asked && !deadline.hasExpired()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(view.calls.isEmpty()) << view.calls.join('\n').toStdString();
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        // Preparing must leave the shared online flag as it was, whichever value the test gave it.
        EXPECT_EQ(serverOnline, online);
        load(true);
    }
    // Both flags are tested together because a logo pass follows the load. Handling events for up
    // to 5 ms a turn is what lets the loader's work on the UI thread happen; a plain sleep here
    // would stall it. After 60 seconds the loop gives up and the assertion fails.
    static void waitForLoad() {
        const QDeadlineTimer deadline(60'000);
        while ((TTController::running() || TLoadImage::running()) && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        ASSERT_FALSE(TTController::running() || TLoadImage::running());
    }

    // Keeps the UI thread from serving events (as a long repaint or an open box would) until the
    // logo pass, which starts only once the loader has handed over every list, has asked for a
    // logo. True when it did.
    bool loaderEndsWhileTheUiThreadIsBusy() const {
        const QDeadlineTimer deadline(60'000);
        while (!server.requests().join(' ').contains("GET /l/") && !deadline.hasExpired()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return !deadline.hasExpired();
    }

    // Reads the language table at each call, so the same key can give another text after a
    // language switch.
    QString text(const char* key) const { return MyLang->gs(key); }
    void expectFirstLoad(bool prepared);

    // Read by the server's handlers, so they outlive the server.
    std::atomic<bool> sendLastModified{false};  // a new archive for every load
    std::atomic<bool> releaseSlowLogos{false};
    LoopbackServer server;
    std::string archive;
};

// The peak resident memory of this process since the last reset, in bytes.
qint64 peakResidentBytes() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    // The line has a label, padding, a number and a unit in kB. Cutting the 6 characters of the
    // label, trimming and taking the first word leaves the number, so 2048 kB becomes 2,097,152
    // bytes.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
        }
    }
    return -1;
}

// The kernel's peak figure only rises, so one left by an earlier test could hide new growth.
// Writing 5 to this file sets the peak back to the current resident size.
void resetPeakResident() {
    QFile refs("/proc/self/clear_refs");
    ASSERT_TRUE(refs.open(QIODevice::WriteOnly));
    refs.write("5");
}

constexpr qint64 kOneGiB = 1024LL * 1024 * 1024;

// A few kilobytes of zipped JSON that asked for tens of gigabytes: genre rows sharing one id,
// each linked to every sub-genre, and a station that lists that genre for every genre row.
std::string linkingBomb(int rows) {
    std::string genres, subGenres, links, ids;
    // With rows = 2 this gives two genres that both have id 1, sub-genres 1 and 2, the links 1,2
    // and the station's genre ids 1,1. Each genre row is named G and so adds a space and a G, two
    // characters, to the station's genre text.
    for (int i = 1; i <= rows; ++i) {
        const std::string n = std::to_string(i);
        const std::string comma = i > 1 ? "," : "";
        genres += comma + R"({"id": 1, "name": "G"})";
        subGenres += comma + R"({"id": )" + n + R"(, "name": "S)" + n + R"("})";
        links += comma + n;
        ids += comma + "1";
    }
    return R"({"genres": [)" + genres + R"(], "subgenres": [)" + subGenres +
           R"(], "countries": [{"id": 1, "name": "Austria"}], "genres_subgenres": {"1": [)" +
           links +
           R"(]}, "stations": [{"id": 1, "uid": 10, "recomended": 0, "name": "Alpha",)"
           R"( "descr": "", "stream": "http://a", "logo": "", "created": "", "country_id": 1,)"
           R"( "genres_ids": [)" +
           ids + "]}]}";
}

}  // namespace

TEST_F(TTControllerTest, ALinkingBombLoadsWithinBoundedMemory) {
    constexpr int rows = 30'000;  // 30 000 x 30 000 links would need 7 GiB unshared
    serve(catalogueArchiveOf(linkingBomb(rows)));
    resetPeakResident();
    const qint64 before = peakResidentBytes();

    load(false);

    EXPECT_LT(peakResidentBytes() - before, kOneGiB);
    ASSERT_EQ(controller.itemsGenre.size(), std::size_t(rows));
    EXPECT_EQ(controller.itemsGenre.front()->items_subfilters.size(), std::size_t(rows));
    EXPECT_EQ(controller.itemsGenre.front()->items_subfilters.begin(),
              controller.itemsGenre.back()->items_subfilters.begin())
        << "genre rows of one id share their sub-genre list";
    // Every genre row's label names the station's one genre id; the repeated id counts once.
    EXPECT_EQ(controller.itemsChannel.front()->Fgenretxt.size(), 2 * rows);
    EXPECT_TRUE(plainMessages.isEmpty()) << plainMessages.join('\n').toStdString();
}

// Entries above the catalogue's own limit: one the archive library still unpacks (65 MiB) and
// one it refuses by its declared size (300 MiB). Neither is parsed.
TEST_F(TTControllerTest, ACatalogueOverTheSizeLimitIsRefusedInWordsAndARefreshKeepsThePrevious) {
    load(false);
    ASSERT_EQ(view.names(List::Main), QStringList({"Alpha", "Beta"}));
    for (const qint64 megabytes : {65, 300}) {
        SCOPED_TRACE(megabytes);
        {
            QByteArray huge(megabytes * 1024 * 1024, ' ');
            huge[0] = '{';
            huge[huge.size() - 1] = '}';
            serve(catalogueArchiveOf(huge.toStdString()));
        }
        sendLastModified = true;
        messages.clear();
        resetPeakResident();
        const qint64 before = peakResidentBytes();

        load(false);  // nothing kept on disk: the loader's failure

        EXPECT_LT(peakResidentBytes() - before, kOneGiB);
        EXPECT_EQ(messages, QStringList({text("list_toolarge")}));
        EXPECT_FALSE(QFile::exists(RConfig->Pathapp + "len.zip"));

        // A refresh over a kept catalogue rebuilds the previous lists from it.
        const std::string hostile = archive;
        sendLastModified = false;
        publish(twoStations());
        load(false);
        ASSERT_TRUE(QFile::exists(RConfig->Pathapp + "len.zip"));
        const QByteArray kept = readFile(RConfig->Pathapp + "len.zip");
        archive = hostile;
        sendLastModified = true;
        ASSERT_TRUE(controller.updatechannels());
        waitForLoad();
        EXPECT_EQ(view.names(List::Main), QStringList({"Alpha", "Beta"}));
        EXPECT_EQ(readFile(RConfig->Pathapp + "len.zip"), kept);
        sendLastModified = false;
    }
}

// Prepared ahead of the windows or not, the first load shows the same, in the same order.
TEST_F(TTControllerTest, FirstLoadHandsEveryListToTheViewInOrderAndStartsTheLogoPass) {
    for (const bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "prepared" : "started");
        // Rows of the previous round are released so that both rounds start with empty lists and
        // can be held against the same call log.
        controller.releaseFilterRows();
        controller.releaseChannelRows();
        controller.releaseFavouriteRows();
        controller.releaseMyRows();
        QCoreApplication::sendPostedEvents();  // the last pass's notice of its logos
        // Cleared only after the posted events were delivered; otherwise a late logosArrived would
        // stand at the head of the next round's log.
        view.calls.clear();
        logosLoaded = false;
        // With the files gone, the check for 1.png at the end of the round cannot be met by the
        // previous round's download.
        QFile::remove(RConfig->PathLogo + "1.png");
        QFile::remove(RConfig->PathLogo + "2.png");
        expectFirstLoad(prepared);
    }
}

void TTControllerTest::expectFirstLoad(bool prepared) {
    RConfig->cRemFilters = true;
    RConfig->cRemLastRadio = true;
    // Kind 0 with id 2 names Beta as the station played last, which is why TwoClick Beta stands
    // near the end of the expected calls.
    RConfig->WriteInteger("istype", 0);
    RConfig->WriteInteger("lastplayid", 2);

    if (prepared) {
        loadPrepared();
    } else {
        load(true);
    }

    // The controls are locked first and released last. The two favourites updates are nested and
    // Beta is inserted inside both. Two stations take the title from 0% to 100%, while a list with
    // a single row shows 100% at once.
    const QStringList expected = {
        "startOff",
        "SetTitle " + text("status_loadradio"),
        "SetTitle " + text("status_loadmychanel"),
        "begin My",
        "AddMy Mine",
        "end My",
        "showBorderMY",
        "begin Favourites",
        "begin Favourites",
        "insertFavourite Beta",
        "end Favourites",
        "showBorderFav",
        "end Favourites",
        "addStaticAllItem",
        "begin Main",
        "AddMain Alpha",
        "SetTitle " + text("status_addchannel") + " 0%",
        "AddMain Beta",
        "SetTitle " + text("status_addchannel") + " 100%",
        "end Main",
        "begin Alarm",
        "addAlarmEntry Alpha",
        "addAlarmEntry Beta",
        "end Alarm",
        "begin Genre",
        "AddGenre Rock",
        "SetTitle " + text("status_addgenre") + " 100%",
        "end Genre",
        "begin SubGenre",
        "AddSubGenre Indie",
        "SetTitle " + text("status_loadsubgen") + " 100%",
        "end SubGenre",
        "begin Country",
        "AddCountry Austria",
        "SetTitle " + text("status_addcountry") + " 100%",
        "end Country",
        "firststartfilters",
        "switchchan",
        "FilterSearch []",
        "TwoClick Beta",
        "SetTitle ",
        "startOn",
    };
    // After the load, the logo pass tells the view of the logos it brought.
    EXPECT_TRUE(waitFor([&] { return view.calls.size() > expected.size(); }));
    // Only the first part is compared, since the number of logo notices after the load is not
    // fixed.
    EXPECT_EQ(view.calls.mid(0, expected.size()), expected) << view.calls.join('\n').toStdString();
    for (const QString& call : view.calls.mid(expected.size())) {
        EXPECT_EQ(call, "logosArrived");
    }
    // The view may be called on the UI thread alone, although the loading is done elsewhere.
    EXPECT_EQ(view.callsOffUiThread, 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(plainMessages.isEmpty()) << plainMessages.join('\n').toStdString();
    EXPECT_FALSE(view.locked);
    // Row 1 is Beta, listed in the favourites file by its uid; row 0 is Alpha, which is not
    // listed.
    EXPECT_TRUE(row(1).InFavorites);
    EXPECT_FALSE(row(0).InFavorites);
    // The logo pass ran after the load and fetched both logos.
    EXPECT_TRUE(logosLoaded);
    EXPECT_TRUE(server.requests().contains("GET /l/1.png"));
    EXPECT_TRUE(server.requests().contains("GET /l/2.png"));
    EXPECT_TRUE(QFile::exists(RConfig->PathLogo + "1.png"));
}

TEST_F(TTControllerTest, ShowsThePercentageOfTheRunningBatchRounded) {
    const struct {
        int msgIndex;
        double progress;
        QString title;
    } cases[] = {
        {0, 0, text("status_loadradio")},
        {1, 0, text("status_loadmychanel")},
        {3, 33.333, text("status_addchannel") + " 33%"},
        {4, 66.6667, text("status_addgenre") + " 67%"},
        {5, 100, text("status_addcountry") + " 100%"},
        {7, 0, text("status_loadsubgen") + " 0%"},
        {8, 50, ""},
        {9, 0, text("ver_connect")},
        {10, 0, text("status_storedlist")},
    };
    TTController loader(controller, false, "en");
    for (const auto& c : cases) {
        loader.MsgIndex = c.msgIndex;
        loader.BufferLoad = c.progress;
        EXPECT_EQ(loader.statusText(), c.title) << c.msgIndex;
    }
}

TEST_F(TTControllerTest, MarksEveryCatalogueRowOfEachFavouritesLine) {
    // The list shows the file's lines from the last to the first: 10 followed by 20 puts Beta
    // above Alpha.
    const struct {
        const char* name;
        QByteArray file;
        QStringList favourites;  // top to bottom
        bool alphaMarked;
    } cases[] = {
        {"a uid listed twice is added twice", "20\r\n20\r\n", {"Beta", "Beta"}, false},
        {"every station listed", "10\r\n20\r\n", {"Beta", "Alpha"}, true},
        {"no favourites", "", {}, false},
    };
    for (const auto& c : cases) {
        writeFile(RConfig->Izbfile, c.file);
        controller.releaseFavouriteRows();
        load(true);
        EXPECT_EQ(view.names(List::Favourites), c.favourites) << c.name;
        EXPECT_EQ(row(0).InFavorites, c.alphaMarked) << c.name;
        // Each file here that is not empty contains uid 20, so Beta is marked exactly when the
        // list has rows.
        EXPECT_EQ(row(1).InFavorites, !c.favourites.isEmpty()) << c.name;
        EXPECT_FALSE(view.locked) << c.name;
        // Loading never writes the favourites file.
        EXPECT_EQ(readFile(RConfig->Izbfile), c.file) << c.name;
    }
}

TEST_F(TTControllerTest, AFavouritesLineThatIsNotAUidIsSkippedAndKept) {
    // The bad line stands between two good ones, so both Alpha and Beta appear only if reading
    // goes on after it.
    const QByteArray file = "20\r\nnot a uid\r\n10\r\n";
    writeFile(RConfig->Izbfile, file);
    load(false);

    EXPECT_EQ(view.names(List::Favourites), QStringList({"Alpha", "Beta"}));
    EXPECT_TRUE(plainMessages.isEmpty()) << plainMessages.join('\n').toStdString();
    // Each begin must have met its end, even with a line skipped in between; a missing end would
    // leave the list in its update state.
    EXPECT_EQ(view.openUpdates, 0);
    EXPECT_FALSE(view.locked);
    EXPECT_EQ(view.names(List::Main), QStringList({"Alpha", "Beta"}));
    EXPECT_EQ(readFile(RConfig->Izbfile), file);
}

TEST_F(TTControllerTest, ARefreshRebuildsEveryListWithoutDoublingARow) {
    load(true);
    ASSERT_FALSE(view.locked);
    controller.rows().played = controller.itemsChannel[0].get();
    publish(station(2, "Beta", logoOf(2)) + "," + station(1, "Alpha", logoOf(1)) + "," +
            station(3, "Gamma", logoOf(3)));
    view.calls.clear();

    ASSERT_TRUE(controller.updatechannels());
    // Only one load at a time.
    EXPECT_FALSE(controller.updatechannels());
    waitForLoad();

    EXPECT_EQ(view.names(List::Main), QStringList({"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(view.names(List::Alarm), QStringList({"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(view.names(List::Favourites), QStringList({"Beta"}));
    EXPECT_EQ(view.names(List::My), QStringList({"Mine"}));
    EXPECT_EQ(view.names(List::Genre), QStringList({"Rock"}));
    EXPECT_EQ(view.names(List::SubGenre), QStringList({"Indie"}));
    EXPECT_EQ(view.names(List::Country), QStringList({"Austria"}));
    EXPECT_EQ(controller.itemsFavChannel.size(), 1u);
    EXPECT_EQ(controller.itemsMychannel.size(), 1u);
    // The released row is no longer the playing one; a refresh restores nothing.
    EXPECT_EQ(controller.rows().played, nullptr);
    EXPECT_TRUE(view.callsStartingWith("TwoClick").isEmpty());
    EXPECT_TRUE(view.callsStartingWith("firststartfilters").isEmpty());
    EXPECT_EQ(view.calls.mid(0, 6), QStringList({"clear Genre", "clear SubGenre", "clear Country",
                                                 "clear Main", "clear Alarm", "clear Favourites"}));
}

// Without a catalogue (the servers known to be down and nothing stored, or an archive that is
// no catalogue) the own stations still load and the controls are given back, so they can be
// played; the catalogue lists stay empty.
TEST_F(TTControllerTest, ALoadWithoutACatalogueStillLoadsTheOwnStationsAndUnlocksTheControls) {
    const struct {
        const char* name;
        std::function<void()> arrange;
        QStringList messages;
        QString lastTitle;
    } cases[] = {
        {"offline", [] { serverOnline = false; }, {}, text("ver_connect")},
        {"no document", [this] { serve("not an archive"); }, {"Load list fail"}, ""},
    };
    // A prepared load has asked the servers already: only a load started later meets them known
    // to be down.
    for (const auto& [c, prepared] :
         {std::pair{cases[0], false}, {cases[1], false}, {cases[1], true}}) {
        {
            SCOPED_TRACE(prepared ? "prepared" : "started");
            controller.releaseChannelRows();
            controller.releaseMyRows();
            view.calls.clear();
            messages.clear();
            logosLoaded = false;
            publish(twoStations());
            c.arrange();

            if (prepared) {
                loadPrepared();
            } else {
                load(false);
            }

            EXPECT_FALSE(view.locked) << c.name;
            EXPECT_EQ(messages, c.messages) << c.name;
            EXPECT_EQ(view.callsStartingWith("SetTitle").last(), "SetTitle " + c.lastTitle)
                << c.name;
            EXPECT_EQ(view.names(List::My), QStringList({"Mine"})) << c.name;
            EXPECT_TRUE(view.callsStartingWith("AddMain").isEmpty()) << c.name;
            EXPECT_TRUE(view.callsStartingWith("addStaticAllItem").isEmpty()) << c.name;
            EXPECT_TRUE(view.names(List::Favourites).isEmpty()) << c.name;
            // Nothing is left of a catalogue that was read but never shown.
            EXPECT_TRUE(controller.itemsChannel.empty() && !controller.jsonChannel) << c.name;
            EXPECT_TRUE(logosLoaded) << c.name;
            EXPECT_EQ(readFile(RConfig->Izbfile), "20\r\n") << "the favourites file is kept";
            serverOnline = true;
        }
    }
}

TEST_F(TTControllerTest, ALoadWithoutAFavouritesFileEndsWithTheControlsLockedButTheRefresh) {
    for (const bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "prepared" : "started");
        controller.releaseMyRows();
        view.calls.clear();
        messages.clear();
        logosLoaded = false;
        QFile::remove(RConfig->Izbfile);

        if (prepared) {
            loadPrepared();
        } else {
            load(false);
        }

        EXPECT_TRUE(view.locked);
        EXPECT_EQ(messages, QStringList({"File not Found - " + RConfig->Izbfile}));
        EXPECT_EQ(view.callsStartingWith("SetTitle").last(),
                  "SetTitle " + text("status_loadmychanel"));
        EXPECT_TRUE(view.callsStartingWith("AddMain").isEmpty());
        EXPECT_TRUE(view.callsStartingWith("startOn").isEmpty());
        // No logo pass runs, and the refresh button is given back: the user can try again.
        EXPECT_TRUE(logosLoaded);
        EXPECT_EQ(view.calls.last(), "allowRefresh");
    }
}

TEST_F(TTControllerTest, ARefreshAfterAnOfflineStartTriesTheServersAgainAndLoads) {
    const auto services = platform::RegStore::forKey("Software\\Tunavox\\Services");
    services.writeText("catalogue1", "127.0.0.1:1");  // nothing listens there
    const auto connectFailed = [&] {
        return messages.size() == 2 && messages[0].startsWith(text("connect_faill")) &&
               messages[1] == "Load list fail";
    };

    load(true);
    EXPECT_FALSE(serverOnline);
    EXPECT_TRUE(connectFailed()) << messages.join(" | ").toStdString();
    EXPECT_EQ(view.callsStartingWith("SetTitle").last(), "SetTitle " + text("ver_connect"));
    EXPECT_EQ(view.names(List::My), QStringList({"Mine"}));
    EXPECT_TRUE(logosLoaded);  // a refresh is not refused

    // Still down: the refresh asks the servers again and says they cannot be reached.
    messages.clear();
    ASSERT_TRUE(controller.updatechannels());
    waitForLoad();
    EXPECT_TRUE(connectFailed()) << messages.join(" | ").toStdString();

    // The catalogue server is back: the next refresh downloads and shows the catalogue.
    services.writeText("catalogue1", server.host());
    messages.clear();
    ASSERT_TRUE(controller.updatechannels());
    waitForLoad();
    EXPECT_TRUE(serverOnline);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    EXPECT_TRUE(server.requests().contains(QString::fromStdString("GET " + archivePath)));
    EXPECT_EQ(view.names(List::Main), QStringList({"Alpha", "Beta"}));
    EXPECT_FALSE(view.locked);
}

TEST_F(TTControllerTest, AMissingOwnStationsFileIsReportedAndTheLoadGoesOn) {
    // Unlike a missing favourites file, which stops the load, this one costs a message and leaves
    // the own-stations list empty.
    QFile::remove(RConfig->Myfile);
    load(false);

    EXPECT_EQ(messages, QStringList({"File not Found - " + RConfig->Myfile}));
    EXPECT_TRUE(view.names(List::My).isEmpty());
    EXPECT_FALSE(view.locked);
    EXPECT_EQ(view.names(List::Main), QStringList({"Alpha", "Beta"}));
}

TEST_F(TTControllerTest, ABuildErrorSkipsTheLaterCatalogueStepsAndTheLoadGoesOnWithWhatWasBuilt) {
    serve(catalogueArchiveOf(R"({"genres": [{"id": 1, "name": "Rock"}], "subgenres": [],)"
                             R"( "genres_subgenres": {}, "stations": [)" +
                             station(1, "Alpha") + "]}"));
    load(false);

    ASSERT_EQ(plainMessages.size(), 1);
    EXPECT_TRUE(plainMessages[0].startsWith("Section Create create Countryes - "))
        << plainMessages[0].toStdString();
    EXPECT_EQ(view.names(List::Genre), QStringList({"Rock"}));
    EXPECT_TRUE(view.names(List::Main).isEmpty());
    EXPECT_EQ(view.names(List::My), QStringList({"Mine"})) << "own stations never depend on it";
    EXPECT_FALSE(view.locked);
}

TEST_F(TTControllerTest, ReplaysTheStationThatPlayedLastOnlyAtTheFirstLoad) {
    // The expected text ends in the clicked row's item_type. A favourite is remembered as kind 1
    // but replayed through its catalogue row, hence "Alpha 0"; an own station is found by its text
    // id and has kind 2.
    const struct {
        const char* name;
        bool remember;
        int istype;
        int lastplayid;
        QString lastplayidmy;
        bool firststart;
        QString played;  // name and kind of the row played, or empty
    } cases[] = {
        {"catalogue station", true, 0, 2, "", true, "Beta 0"},
        {"favourite, from its catalogue row", true, 1, 1, "", true, "Alpha 0"},
        {"own station by its id", true, 2, -1, "my1", true, "Mine 2"},
        {"own station no longer there", true, 2, -1, "gone", true, ""},
        {"catalogue station no longer there", true, 0, 99, "", true, ""},
        {"setting off", false, 0, 2, "", true, ""},
        {"a refresh", true, 0, 2, "", false, ""},
    };
    for (const auto& c : cases) {
        controller.releaseChannelRows();
        controller.releaseFavouriteRows();
        controller.releaseMyRows();
        view.calls.clear();
        // The rows were just released, so a pointer kept from the last round would dangle and
        // would also pass for a replay.
        view.clicked = nullptr;
        RConfig->cRemLastRadio = c.remember;
        RConfig->WriteInteger("istype", c.istype);
        RConfig->WriteInteger("lastplayid", c.lastplayid);
        RConfig->WriteString("lastplayidmy", c.lastplayidmy);

        load(c.firststart);

        const QString played =
            view.clicked == nullptr
                ? QString()
                : view.clicked->name + " " + QString::number(view.clicked->item_type);
        EXPECT_EQ(played, c.played) << c.name;
        EXPECT_LE(view.callsStartingWith("TwoClick").size(), 1) << c.name;
    }
}

// A logo pass held up by a slow host must not keep the user from refreshing: the refresh stops
// it, and the new load starts a pass of its own.
TEST_F(TTControllerTest, ARefreshStopsARunningLogoPassAndTheNewLoadStartsItsOwn) {
    const auto slowLogo = [this](int id) {
        return R"("logo": ")" + server.url(QStringLiteral("/slow/%1.png").arg(id)).toStdString() +
               R"(", )";
    };
    publish(station(2, "Beta", slowLogo(2)) + "," + station(1, "Alpha", slowLogo(1)));
    // Not load(), which would wait for the logo pass that is being held up here.
    ASSERT_TRUE(TTController::start(controller, false));
    const QDeadlineTimer deadline(60'000);
    // Waits for two things: the loader is done, and a slow logo has been asked for. Only then is
    // the pass known to be in the middle of a download.
    while ((TTController::running() || !server.requests().join(' ').contains("/slow/")) &&
           !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    ASSERT_TRUE(TLoadImage::running());

    publish(twoStations());
    // The slow host is released no earlier than TearDown, so the refresh cannot count on its
    // answer.
    ASSERT_TRUE(controller.updatechannels());
    waitForLoad();

    EXPECT_EQ(view.names(List::Main), QStringList({"Alpha", "Beta"}));
    EXPECT_TRUE(logosLoaded);
    EXPECT_TRUE(server.requests().contains("GET /l/1.png"));
    EXPECT_TRUE(server.requests().contains("GET /l/2.png"));
    // The content tells the hosts apart: an answer kept from the stopped pass would read "slow
    // logo".
    EXPECT_EQ(readFile(RConfig->PathLogo + "1.png"), "logo bytes");
}

// The language table belongs to the UI thread. A switch while a load waits for the server changes
// neither the archive that load asks for nor the thread that reads the texts: the failure is told
// in the language active when it is shown. (Under ThreadSanitizer a worker reading the table would
// be reported here.)
TEST_F(TTControllerTest, ALanguageSwitchDuringALoadLeavesItsArchiveAndShowsTextsOfTheNewLanguage) {
    LoopbackServer slow;
    std::atomic<bool> asked{false};
    std::atomic<bool> released{false};
    slow.get(R"(/list/.*)", [&](const httplib::Request&, httplib::Response& response) {
        asked = true;
        const QDeadlineTimer deadline(60'000);
        while (!released && !deadline.hasExpired()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A failing status makes the loader show the connection text, whose language is what this
        // test looks at.
        response.status = 503;
    });
    slow.start();
    platform::RegStore::forKey("Software\\Tunavox\\Services").writeText("catalogue1", slow.host());

    ASSERT_TRUE(TTController::start(controller, false));
    const QDeadlineTimer deadline(60'000);
    // The switch must come after the request has arrived, when the archive's path is already
    // chosen, and before the answer is released.
    while (!asked && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    ASSERT_TRUE(asked);
    const QString englishFailure = text("connect_faill");
    MyLang->changelang("ru");
    released = true;
    waitForLoad();

    // One request alone, and for the English archive: the switch to Russian neither altered the
    // path nor led to a second try.
    EXPECT_EQ(slow.requests(), QStringList{"HEAD /list/list_en/list_en.zip"});
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.first().startsWith(text("connect_faill")))
        << messages.first().toStdString();
    // Guards the check above, which would prove nothing if both languages had the same text.
    EXPECT_NE(text("connect_faill"), englishFailure);
}

// The loader never waits for the UI thread: it gets through the whole load while the UI thread
// serves nothing, and what it handed over then arrives complete and in order.
TEST_F(TTControllerTest, ALoadIsNeverHeldByABusyUiThreadAndItsReportsArriveInOrder) {
    ASSERT_TRUE(TTController::start(controller, false));
    ASSERT_TRUE(loaderEndsWhileTheUiThreadIsBusy());
    EXPECT_TRUE(view.calls.isEmpty()) << view.calls.join('\n').toStdString();
    EXPECT_TRUE(TTController::running());  // until its reports have arrived

    waitForLoad();
    ASSERT_FALSE(view.calls.isEmpty());
    EXPECT_EQ(view.calls.first(), "startOff");
    const qsizetype lastList = view.calls.indexOf("end Country");
    EXPECT_GT(lastList, view.calls.indexOf("end Main"));
    EXPECT_EQ(view.calls.indexOf("startOn"), lastList + 2);  // after the title is emptied
    EXPECT_EQ(view.callsOffUiThread, 0);
    EXPECT_EQ(view.openUpdates, 0);
    EXPECT_FALSE(view.locked);
    EXPECT_EQ(view.names(List::Main), QStringList({"Alpha", "Beta"}));
    EXPECT_EQ(view.names(List::Favourites), QStringList({"Beta"}));
    EXPECT_EQ(view.names(List::My), QStringList({"Mine"}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(plainMessages.isEmpty()) << plainMessages.join('\n').toStdString();
}

// Reports still on their way when their list view goes (the program closing its windows) are
// dropped: none reaches another view, none touches the one gone (the address checker watches),
// and the load counts as ended once they are gone.
TEST_F(TTControllerTest, ReportsForAListViewGoneBeforeTheyArriveAreDropped) {
    {
        RecordingView gone;  // the list view of this load
        controller.setView(&gone);
        ASSERT_TRUE(TTController::start(controller, false));
        ASSERT_TRUE(loaderEndsWhileTheUiThreadIsBusy());
        EXPECT_TRUE(gone.calls.isEmpty());
        controller.setView(&view);
    }
    waitForLoad();

    for (const QString& call : view.calls) {
        EXPECT_EQ(call, "logosArrived");  // the logo pass tells the view there is now
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(plainMessages.isEmpty()) << plainMessages.join('\n').toStdString();
    // The records built on the loader's thread are there; the rows the reports would have made
    // are not.
    EXPECT_EQ(controller.itemsChannel.size(), 2u);
    EXPECT_TRUE(controller.itemsMychannel.empty());
    EXPECT_TRUE(controller.itemsFavChannel.empty());
}
