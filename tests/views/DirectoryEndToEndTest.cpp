// The community directory from end to end: a loopback directory server in the API's shape with
// a few thousand stations of real-world variety, the real loader, list views and engine (sound on
// the test's null sink).
#include "catalogue/DirectorySource.h"
#include "catalogue/LoaderView.h"
#include "catalogue/RowState.h"
#include "catalogue/TLoadImage.h"
#include "catalogue/TTController.h"
#include "core/Notifier.h"
#include "core/ProcessState.h"
#include "platform/RegStore.h"
#include "playback/TMultimedia.h"
#include "tests/catalogue/LoopbackServer.h"
#include "tests/support/PlainMp3Server.h"
#include "tests/support/WaitFor.h"
#include "tests/views/ViewFixture.h"
#include "tools/directory/SyntheticDirectory.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

namespace {

// Runs the station loader, list views and playback engine against HTTP servers on the loopback
// address and drives them as a listener would. SetUp builds the station list, the server's answers
// and the settings; startProgram then releases the rows and runs a first load, so a test calls it
// once to fill the lists and again to act out a restart. Rows do not survive that, so what must
// last goes through the settings, the favourites and the kept list on disk. A play is checked from
// two sides: the engine's state and the request the directory server has counted.
constexpr int kStations = 3000;
const QString kAlpha = QStringLiteral("Alpha Directory FM");

class DirectoryEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tone server's address goes into the generated list, so a station found there can be
        // played without leaving this machine.
        list = SyntheticDirectory::list(kStations, QString::fromUtf8(tone.url("")),
                                        QStringLiteral("http://127.0.0.1:1"));
        // The answer is read from list when the request comes in, so list has to be filled before
        // the first load and left alone while the server runs.
        server.get("/json/stations", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(list.constData(), static_cast<std::size_t>(list.size()),
                                 "application/json");
        });
        // The path is a regular expression that takes whatever uuid follows. The reply just says
        // yes; clicksOf does the counting from the server's request log.
        server.get(R"(/json/url/.*)", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"ok": true})", "application/json");
        });
        server.start();
        // Points the loader at the loopback server. This has to be written before startProgram,
        // which is where the address is put to use.
        platform::RegStore::forKey("Software\\Tunavox\\Services")
            .writeText("directory", server.url(""));
        f.config->cBuffer = 0;
        f.config->cRemFilters = false;
        // Makes a restart play the last station again, which both tests wait for after their
        // second start.
        f.config->cRemLastRadio = true;
        f.view->setEngine(TView::Engine::of(engine));
        Multimedia = &engine;
        // Messages are collected instead of shown. Both handlers hold this, so TearDown has to
        // replace them before the fixture object is gone.
        Notifier::setMessageBox([this](const QString& text) { messages << text; });
        Notifier::setPlainBox([this](const QString& text) { messages << text; });
        serverOnline = true;
        logosLoaded = true;
    }
    void TearDown() override {
        engine.stop();
        // The load has to end before the handlers and the engine pointer below are cleared,
        // because a load still at work could call on them.
        waitForIdleLoader();
        Notifier::setMessageBox({});
        Notifier::setPlainBox({});
        Multimedia = nullptr;
    }

    // Station loading and logo loading are watched separately, and both have to be finished,
    // within two minutes.
    void waitForIdleLoader() {
        ASSERT_TRUE(
            waitFor([] { return !TTController::running() && !TLoadImage::running(); }, 120'000));
    }
    // A start of the program: every row released, the first load of a run.
    void startProgram() {
        waitForIdleLoader();
        engine.stop();
        // The row state holds bare pointers to the selected, played and last rows, so it is
        // emptied before those rows are released. Station pointers a test took before this call
        // are stale afterwards; fetch them again by name or from the favourites.
        f.controller.rows() = RowState{};
        f.controller.releaseFilterRows();
        f.controller.releaseChannelRows();
        f.controller.releaseFavouriteRows();
        f.controller.releaseMyRows();
        // The start only sets the load going, hence the second wait before a test looks at the
        // lists.
        ASSERT_TRUE(TTController::start(f.controller, true));
        waitForIdleLoader();
    }
    // Gives the first row with that exact name, passing over null entries, or -1, which callers
    // must rule out before choosing the row.
    int rowOf(TFilterListModel& model, const QString& name) {
        for (int i = 0; i < model.count(); ++i) {
            if (model.at(i) != nullptr && model.at(i)->name == name) {
                return i;
            }
        }
        return -1;
    }
    // Counts over the whole test, restarts included: one play before a restart and one after it
    // give 2.
    int clicksOf(const QString& uuid) const {
        return static_cast<int>(server.requests().count("GET /json/url/" + uuid));
    }
    QString title() const { return f.controls.labelTitle->text(); }

    PlainMp3Server tone;
    LoopbackServer server;
    QByteArray list;
    ViewFixture f{""};
    TMultimedia engine;
    QStringList messages;
};

TEST_F(DirectoryEndToEndTest, AListenerFindsPlaysKeepsAndReplaysADirectoryStationEvenOffline) {
    f.config->WriteInteger("catsource", 1);
    startProgram();
    // More than 1500 of the 3000 stations will do, so the test does not hang on the exact number
    // that gets listed.
    ASSERT_GT(f.view->mainModel().count(), kStations / 2);
    const QString uuid = SyntheticDirectory::uuidOf(0);

    // Genre and country filters.
    const int jazz = rowOf(f.view->genreModel(), "Jazz");
    ASSERT_GE(jazz, 0);
    f.choose(f.controls.genre, jazz);
    EXPECT_TRUE(f.mainNames().contains(kAlpha));
    const int germany = rowOf(f.view->countryModel(), "Germany");
    ASSERT_GE(germany, 0);
    // The genre is still chosen here, so the station has to pass Jazz and Germany together; the
    // search below comes on top of both.
    f.choose(f.controls.countries, germany);
    EXPECT_TRUE(f.mainNames().contains(kAlpha));

    // Search, then play: sound, and the directory hears of the play.
    f.view->FilterSearch("alpha directory");
    EXPECT_TRUE(f.mainNames().contains(kAlpha));
    Tchannel* alpha = f.station(kAlpha);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->uuid, uuid);
    f.view->Play(alpha);
    EXPECT_TRUE(waitFor([&] { return engine.isPlaying(); }, 60'000));
    // Waited for on its own, as the request may reach the server later than the sound starts.
    EXPECT_TRUE(waitFor([&] { return clicksOf(uuid) == 1; }));

    // A favourite, kept over a restart, plays again from there.
    alpha->InFavorites = true;
    f.controller.addfavorites(*alpha, true);
    f.config->WriteInteger("istype", pfavorites);
    // The list type and station id tell the next start what to play. The id is read now because
    // alpha is released by the restart.
    f.config->WriteInteger("lastplayid", alpha->id);
    startProgram();
    ASSERT_EQ(f.controller.itemsFavChannel.size(), 1U);
    EXPECT_EQ(f.controller.itemsFavChannel.front()->uuid, uuid);
    EXPECT_TRUE(f.station(kAlpha)->InFavorites);
    EXPECT_TRUE(waitFor([&] { return engine.isPlaying(); }, 60'000)) << "the last station again";
    EXPECT_TRUE(waitFor([&] { return clicksOf(uuid) == 2; }));

    // The server down and the kept list a day old: the kept list is shown, and said to be.
    platform::RegStore::forKey("Software\\Tunavox\\Services")
        .writeText("directory", "http://127.0.0.1:1");
    QFile kept(DirectorySource::listPath());
    ASSERT_TRUE(kept.open(QIODevice::ReadWrite));
    // Sets the file's age to 25 hours, 90,000 seconds, just past a day of 86,400. Qt needs the
    // file open to change its time.
    ASSERT_TRUE(kept.setFileTime(QDateTime::currentDateTime().addSecs(-25 * 3600),
                                 QFileDevice::FileModificationTime));
    kept.close();
    // Turned off so that this start does not go on to play a station before the title is checked.
    f.config->cRemLastRadio = false;
    startProgram();
    EXPECT_GT(f.view->mainModel().count(), kStations / 2);
    EXPECT_EQ(title(), f.lang->gs("status_storedlist"));
    EXPECT_EQ(f.controller.itemsFavChannel.size(), 1U);
}

TEST_F(DirectoryEndToEndTest,
       ADirectoryFavouritePlaysFromTheFavouritesWhenTheMakersCatalogueIsActive) {
    f.config->WriteInteger("catsource", 1);
    startProgram();
    Tchannel* alpha = f.station(kAlpha);
    ASSERT_NE(alpha, nullptr);
    alpha->InFavorites = true;
    f.controller.addfavorites(*alpha, true);

    // The maker's catalogue, whose servers are down here: only the favourite and own stations.
    platform::RegStore::forKey("Software\\Tunavox\\Services")
        .writeText("catalogue1", "127.0.0.1:1");
    platform::RegStore::forKey("Software\\Tunavox\\Services")
        .writeText("catalogue2", "127.0.0.1:1");
    // Switches the source away from the directory, whose address setting still leads to the
    // running loopback server; that is how the play below can still be counted.
    f.config->WriteInteger("catsource", 0);
    startProgram();
    EXPECT_EQ(f.station(kAlpha), nullptr);
    ASSERT_EQ(f.controller.itemsFavChannel.size(), 1U);
    // Taken after the restart, since the row added above is gone. The same holds for the last
    // line, which asks the list again instead of using this pointer.
    Tchannel* favourite = f.controller.itemsFavChannel.front().get();
    EXPECT_EQ(favourite->name, kAlpha);
    f.view->Play(favourite);
    EXPECT_TRUE(waitFor([&] { return engine.isPlaying(); }, 60'000));
    EXPECT_TRUE(waitFor([&] { return clicksOf(SyntheticDirectory::uuidOf(0)) == 1; }));
    EXPECT_EQ(engine.currentUrl(), favourite->stream) << "no quality suffix on its address";

    // Played last before a close, it plays again at the next start.
    f.config->WriteInteger("istype", pfavorites);
    f.config->WriteInteger("lastplayid", favourite->id);
    startProgram();
    ASSERT_EQ(f.controller.itemsFavChannel.size(), 1U);
    EXPECT_TRUE(waitFor([&] { return engine.isPlaying(); }, 60'000)) << "the last station again";
    EXPECT_EQ(engine.currentUrl(), f.controller.itemsFavChannel.front()->stream);
}

}  // namespace
