#include "CatalogueFixture.h"
#include "LoopbackServer.h"
#include "catalogue/RowState.h"
#include "catalogue/TLoadImage.h"
#include "catalogue/TTController.h"
#include "core/ProcessState.h"
#include "platform/RegStore.h"
#include "tools/publisher/ZipWriter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

using List = LoaderView::List;

const QByteArray archivePassword = "46028170634062";
const std::string archivePath = "/list/list_en/list_en.zip";

QByteArray zipOf(const std::string& json) {
    QTemporaryDir dir;
    const QString path = dir.filePath("catalogue.zip");
    ZipWriter::write(path, {{"list.json", QByteArray::fromStdString(json)}}, archivePassword);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

class TTControllerTest : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        server.get(R"(/l/.*)", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("logo bytes", "image/png");
        });
        server.get(archivePath, [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(archive, "application/zip");
        });
        server.start();
        const auto services = platform::RegStore::forKey("Software\\Tunavox\\Services");
        services.writeText("catalogue1", server.host());
        services.writeText("catalogue2", "127.0.0.1:1");
        services.writeText("zippass", QString::fromLatin1(archivePassword));
        RConfig->cRemFilters = false;
        RConfig->cRemLastRadio = false;
        logosLoaded = false;
        publish(twoStations());
        writeFile(RConfig->Izbfile, "20\r\n");
        writeFile(RConfig->Myfile,
                  "@ID@_my1|@TITLE@_Mine|@GENRE@_|@IMG@_m.jpg|@URL@_http://m|\r\n");
    }

    void TearDown() override {
        waitForLoad();
        CatalogueFixture::TearDown();
    }

    std::string logoOf(int id) const {
        return R"("logo": ")" + server.url(QStringLiteral("/l/%1.png").arg(id)).toStdString() +
               R"(", )";
    }
    // The archive the catalogue server hands out from now on, and no local copy of an older one.
    void publish(const std::string& stations) { serve(zipOf(catalogue(stations))); }
    void serve(const QByteArray& bytes) {
        archive = bytes.toStdString();
        QFile::remove(RConfig->Pathapp + "len.zip");
    }
    std::string twoStations() const {
        return station(2, "Beta", logoOf(2)) + "," + station(1, "Alpha", logoOf(1));
    }

    // Starts a load and lets the UI thread serve it until the loader and its logo pass are done.
    void load(bool firststart) {
        ASSERT_TRUE(TTController::start(controller, firststart));
        waitForLoad();
    }
    static void waitForLoad() {
        const QDeadlineTimer deadline(60'000);
        while ((TTController::running() || TLoadImage::running()) && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        ASSERT_FALSE(TTController::running() || TLoadImage::running());
    }

    QString text(const char* key) const { return MyLang->gs(key); }

    LoopbackServer server;
    std::string archive;
};

}  // namespace

TEST_F(TTControllerTest, FirstLoadHandsEveryListToTheViewInOrderAndStartsTheLogoPass) {
    RConfig->cRemFilters = true;
    RConfig->cRemLastRadio = true;
    RConfig->WriteInteger("istype", 0);
    RConfig->WriteInteger("lastplayid", 2);

    load(true);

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
    EXPECT_EQ(view.calls, expected) << view.calls.join('\n').toStdString();
    EXPECT_EQ(view.callsOffUiThread, 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(plainMessages.isEmpty()) << plainMessages.join('\n').toStdString();
    EXPECT_FALSE(view.locked);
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
    };
    TTController loader(controller, false);
    for (const auto& c : cases) {
        loader.MsgIndex = c.msgIndex;
        loader.BufferLoad = c.progress;
        EXPECT_EQ(loader.statusText(), c.title) << c.msgIndex;
    }
}

TEST_F(TTControllerTest, MarksEveryCatalogueRowOfEachFavouritesLine) {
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
        EXPECT_EQ(row(1).InFavorites, !c.favourites.isEmpty()) << c.name;
        EXPECT_FALSE(view.locked) << c.name;
        // Loading never writes the favourites file.
        EXPECT_EQ(readFile(RConfig->Izbfile), c.file) << c.name;
    }
}

TEST_F(TTControllerTest, ABadFavouritesLineEndsTheMarkingAndTheLoadGoesOn) {
    writeFile(RConfig->Izbfile, "20\r\nnot a uid\r\n10\r\n");
    load(false);

    EXPECT_EQ(view.names(List::Favourites), QStringList({"Beta"}));
    ASSERT_EQ(plainMessages.size(), 1);
    EXPECT_TRUE(plainMessages[0].startsWith("Favorite ")) << plainMessages[0].toStdString();
    EXPECT_EQ(view.openUpdates, 0);
    EXPECT_FALSE(view.locked);
    EXPECT_EQ(view.names(List::Main), QStringList({"Alpha", "Beta"}));
}

TEST_F(TTControllerTest, ARefreshRebuildsEveryListWithoutDoublingARow) {
    load(true);
    ASSERT_FALSE(view.locked);
    playedItem = controller.itemsChannel[0].get();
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
    EXPECT_EQ(playedItem, nullptr);
    EXPECT_TRUE(view.callsStartingWith("TwoClick").isEmpty());
    EXPECT_TRUE(view.callsStartingWith("firststartfilters").isEmpty());
    EXPECT_EQ(view.calls.mid(0, 6), QStringList({"clear Genre", "clear SubGenre", "clear Country",
                                                 "clear Main", "clear Alarm", "clear Favourites"}));
}

TEST_F(TTControllerTest, ALoadThatCannotGoOnLeavesTheControlsLocked) {
    const struct {
        const char* name;
        std::function<void()> arrange;
        QStringList messages;
        QString lastTitle;
    } cases[] = {
        {"offline", [] { serverOnline = false; }, {}, text("ver_connect")},
        {"no document",
         [this] { serve("not an archive"); },
         {"Load list fail"},
         text("status_loadradio")},
        {"no favourites file",
         [] { QFile::remove(RConfig->Izbfile); },
         {"File not Found - " + RConfig->Izbfile},
         text("status_loadmychanel")},
    };
    for (const auto& c : cases) {
        view.calls.clear();
        messages.clear();
        logosLoaded = false;
        publish(twoStations());
        c.arrange();

        load(false);

        EXPECT_TRUE(view.locked) << c.name;
        EXPECT_EQ(messages, c.messages) << c.name;
        EXPECT_EQ(view.callsStartingWith("SetTitle").last(), "SetTitle " + c.lastTitle) << c.name;
        EXPECT_TRUE(view.callsStartingWith("AddMain").isEmpty()) << c.name;
        EXPECT_TRUE(view.callsStartingWith("startOn").isEmpty()) << c.name;
        // No logo pass: a refresh stays refused.
        EXPECT_FALSE(logosLoaded) << c.name;
        serverOnline = true;
        writeFile(RConfig->Izbfile, "");
    }
}

TEST_F(TTControllerTest, AMissingOwnStationsFileIsReportedAndTheLoadGoesOn) {
    QFile::remove(RConfig->Myfile);
    load(false);

    EXPECT_EQ(messages, QStringList({"File not Found - " + RConfig->Myfile}));
    EXPECT_TRUE(view.names(List::My).isEmpty());
    EXPECT_FALSE(view.locked);
    EXPECT_EQ(view.names(List::Main), QStringList({"Alpha", "Beta"}));
}

TEST_F(TTControllerTest, ABuildErrorSkipsTheLaterStepsAndTheLoadGoesOnWithWhatWasBuilt) {
    serve(zipOf(R"({"genres": [{"id": 1, "name": "Rock"}], "subgenres": [],)"
                R"( "genres_subgenres": {}, "stations": [)" +
                station(1, "Alpha") + "]}"));
    load(false);

    ASSERT_EQ(plainMessages.size(), 1);
    EXPECT_TRUE(plainMessages[0].startsWith("Section Create create Countryes - "))
        << plainMessages[0].toStdString();
    EXPECT_EQ(view.names(List::Genre), QStringList({"Rock"}));
    EXPECT_TRUE(view.names(List::Main).isEmpty());
    EXPECT_TRUE(view.names(List::My).isEmpty());
    EXPECT_FALSE(view.locked);
}

TEST_F(TTControllerTest, ReplaysTheStationThatPlayedLastOnlyAtTheFirstLoad) {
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
