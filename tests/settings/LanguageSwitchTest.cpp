// The language switch of the settings window with the program's own parts: the main window, the
// list controller and the catalogue loader fetching the new language's catalogue from a loopback
// catalogue server. The station playing goes on playing, marked in the new list, and the filters
// chosen stay chosen where the new catalogue has them, although its names sort otherwise.
#include "settings/TConfig.h"
#include "tests/settings/SettingsControls.h"

#include "catalogue/TController.h"
#include "catalogue/TLoadImage.h"
#include "catalogue/TTController.h"
#include "core/Notifier.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "platform/RegStore.h"
#include "playback/PlayerModel.h"
#include "settings/ChoiceBox.h"
#include "tests/catalogue/LoopbackServer.h"
#include "tests/settings/MediaControls.h"
#include "tests/settings/UserChoice.h"
#include "tests/support/FindPart.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"
#include "tools/publisher/ZipWriter.h"
#include "ui/desktop/MprisService.h"
#include "ui/lists/TView.h"
#include "ui/mainwindow/TMain.h"
#include "ui/style/ShippedTheme.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Encrypts the archives in zipOf and is stored as zippass in SetUp; the two uses have to agree or
// the loader cannot unpack the catalogue.
const QByteArray kPassword = "46028170634062";

// Genre 1 and 2 sort one way in English and the other way in Russian; sub-genre 5 belongs to
// genre 2. Stations 1 and 2 are in both catalogues.
std::string catalogue(const std::string& ambient, const std::string& rock, const std::string& indie,
                      const std::string& first, const std::string& second) {
    // The uid is the id with a zero appended, so station 1 gets uid 10 and station 2 gets uid 20;
    // equal ids in both languages are what the two catalogues have in common, as the names differ.
    const auto station = [](int id, const std::string& name, const std::string& genre) {
        const std::string n = std::to_string(id);
        return R"({"id": )" + n + R"(, "uid": )" + n + R"(0, "recomended": 0, "name": ")" + name +
               R"(", "descr": "", "stream": "http://127.0.0.1:1/)" + n +
               R"(", "logo": "", "created": "", "country_id": 1, "genres_ids": [)" + genre +
               R"(], "subgenres_ids": [5]})";
    };
    // Both stations are given genre 2 and sub-genre 5, so filtering by Rock and Indie still leaves
    // both in the list, before and after the switch.
    return R"({"genres": [{"id": 1, "name": ")" + ambient + R"("}, {"id": 2, "name": ")" + rock +
           R"("}], "subgenres": [{"id": 5, "name": ")" + indie +
           R"("}], "countries": [{"id": 1, "name": "Austria"}], "genres_subgenres": {"2": [5]},)"
           R"( "stations": [)" +
           station(1, first, "2") + "," + station(2, second, "2") + "]}";
}

// Packs the JSON as list.json into an encrypted archive and returns its bytes. ZipWriter writes to
// a path, so the archive passes through a temporary directory, which is removed on return, after
// the bytes have been read.
QByteArray zipOf(const std::string& json) {
    QTemporaryDir dir;
    const QString path = dir.filePath("catalogue.zip");
    ZipWriter::write(path, {{"list.json", QByteArray::fromStdString(json)}}, kPassword);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A load is over only when neither the catalogue loader nor the image loader runs. ASSERT_TRUE
// leaves just this function, so a timeout is recorded as a failure while the caller goes on.
void waitForLoad() {
    ASSERT_TRUE(waitFor([] { return !TTController::running() && !TLoadImage::running(); }, 60000));
}

// Joins the real windows, list controller and loader to a stub engine and a local catalogue
// server. SetUp stores the server's address and the language first, then creates the config,
// language and controller with their global pointers, and the windows last, since each step uses
// the ones before it.
class LanguageSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::pair<const char*, QByteArray> archives[] = {
            {"/list/list_en/list_en.zip",
             zipOf(catalogue("Ambient", "Rock", "Indie", "Alpha", "Bravo"))},
            {"/list/list_ru/list_ru.zip",
             zipOf(catalogue("Эмбиент", "Рок", "Инди", "Альфа", "Браво"))},
        };
        for (const auto& [path, bytes] : archives) {
            // The handler outlives the local archives array, so it captures its own copy of the
            // bytes.
            server.get(path, [bytes = bytes.toStdString()](const httplib::Request&,
                                                           httplib::Response& response) {
                response.set_content(bytes, "application/zip");
            });
        }
        server.start();
        const auto services = platform::RegStore::forKey("Software\\Tunavox\\Services");
        services.writeText("catalogue1", server.host());
        services.writeText("catalogue2", "127.0.0.1:1");
        services.writeText("zippass", QString::fromLatin1(kPassword));
        const auto settings = platform::RegStore::forKey("Software\\Tunavox\\TVX");
        // Stored before TRConfig is created, because TMyLang below takes its language from
        // RConfig->cLanguage; the tests need to begin in English.
        settings.writeText("lang", "en");
        Notifier::setMessageBox([this](const QString& text) { messages << text; });
        config = std::make_unique<TRConfig>();
        RConfig = config.get();
        // Both paths come from the config, so the empty files can be created only once it exists.
        for (const QString& file : {RConfig->Izbfile, RConfig->Myfile}) {
            QFile empty(file);
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        }
        lang = std::make_unique<TMyLang>(RConfig->cLanguage);
        MyLang = lang.get();
        controller = std::make_unique<TController>();
        Controller = controller.get();
        view = std::make_unique<TView>(*Controller);
        // Stands in for the engine: it plays nothing and records each address it is asked to open,
        // so the size of opened is the number of openings. It reports itself active at all times,
        // as an engine with a station running would.
        view->setEngine({.playChannel = [this](const QByteArray& url) { opened << url; },
                         .pause = [] {},
                         .resume = [] {},
                         .isActive = [] { return true; }});
        main = std::make_unique<TMain>(theme.manager(), view.get());
        main->windowsCreated();
        TConfigHooks hooks;
        // Starts the real loader on the global Controller, which therefore has to be set before
        // this hook can run.
        hooks.startCatalogueLoader = [] { TTController::start(*Controller, true); };
        hooks.devices = [] { return QStringList{}; };
        settingsWindow = std::make_unique<TConfig>(*view, *main, theme.manager(), std::move(hooks));
        // The tests read the English lists at once, so SetUp ends only when no load is running.
        waitForLoad();
    }

    // Waits first, because a running loader still works on the controller. The windows then go
    // before the view, and the view before the controller it was built on; the language and config
    // go last.
    void TearDown() override {
        waitForLoad();
        settingsWindow.reset();
        main.reset();
        view.reset();
        controller.reset();
        Controller = nullptr;
        lang.reset();
        MyLang = nullptr;
        config.reset();
        RConfig = nullptr;
        // The handler captures this, so it must not outlast the fixture.
        Notifier::setMessageBox({});
    }

    // Names of the stations in display order. Separator rows are left out, so the result can be
    // compared with a plain list of names.
    QStringList stationNames() const {
        QStringList names;
        for (const TMainItem* row : view->mainModel().rows()) {
            if (!TView::isSeparator(row)) {
                names << row->name;
            }
        }
        return names;
    }
    // Setting the current index from code is not a click, so FilterClick is called by hand. The
    // index is set first so that the list already shows the chosen row when the view handles it.
    void chooseFilter(QListView* list, int row) {
        list->setCurrentIndex(list->model()->index(row, 0));
        view->FilterClick(list);
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    TempHome home;
    LoopbackServer server;
    QStringList messages;
    QList<QByteArray> opened;
    std::unique_ptr<TRConfig> config;
    std::unique_ptr<TMyLang> lang;
    std::unique_ptr<TController> controller;
    std::unique_ptr<TView> view;
    ShippedTheme theme;
    std::unique_ptr<TMain> main;
    std::unique_ptr<TConfig> settingsWindow;
};

TEST_F(LanguageSwitchTest, TheStationPlayingAndTheFiltersChosenOutliveTheSwitch) {
    ASSERT_EQ(stationNames(), QStringList({"Alpha", "Bravo"}));
    chooseFilter(part<QListView>(*main, "genre"), 2);      // Rock: "all", Ambient, Rock
    chooseFilter(part<QListView>(*main, "subgenres"), 1);  // Indie
    ASSERT_EQ(part<QLabel>(*main, "fgenres")->text(), "Rock");
    // A separator row comes before Bravo, so the second station sits at index 2 and not at 1. The
    // pointer is not used after the switch, because the reload empties the lists.
    TMainItem* bravo = view->mainModel().at(2);
    ASSERT_EQ(bravo->name, "Bravo");
    view->rowActions().TwoClick(bravo);
    ASSERT_EQ(opened.size(), 1);
    ASSERT_TRUE(part<QPushButton>(*main, "BtnPause")->isVisibleTo(main.get()));

    settingsWindow->showPage("switchMain");
    chooseFromList(controlsOf(*settingsWindow).selectLang, 0);  // Русский
    waitForLoad();

    EXPECT_EQ(RConfig->cLanguage, "ru");
    EXPECT_EQ(opened.size(), 1) << "nothing was opened again";
    EXPECT_TRUE(part<QPushButton>(*main, "BtnPause")->isVisibleTo(main.get())) << "nor stopped";
    // The row is fetched again from the controller, and the check stops the test before a null row
    // would be dereferenced.
    ASSERT_NE(Controller->rows().played, nullptr);
    EXPECT_EQ(Controller->rows().played->name, QStringLiteral("Браво"));
    EXPECT_TRUE(Controller->rows().played->Played);
    EXPECT_EQ(part<QLabel>(*main, "fgenres")->text(), QStringLiteral("Рок"));
    EXPECT_EQ(part<QLabel>(*main, "fsubgenres")->text(), QStringLiteral("Инди"));
    // Rock was row 2 in English, after Ambient. In Russian Рок sorts before Эмбиент, so the same
    // genre is now row 1; a filter kept by row number would have ended on the wrong genre.
    EXPECT_EQ(view->indexgenchan, 1);  // "all", Рок, Эмбиент
    EXPECT_EQ(stationNames(), QStringList({QStringLiteral("Альфа"), QStringLiteral("Браво")}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// The desktop's controls are told what the player offers once the reload found the station
// again: the reload empties the lists on the way, and Play, Next and Previous must not stay off.
TEST_F(LanguageSwitchTest, MediaControlsOfferPlayNextAndPreviousAgainAfterTheSwitch) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
    PlayerModel player;
    MprisService mpris(player, *main, [] {});
    ASSERT_TRUE(mpris.registered());
    // Connected before anything plays, because it learns from announcements alone and never asks
    // for the current values.
    MediaControls desktop;
    const std::vector<TMainItem*>& rows = view->mainModel().rows();
    // Looks Bravo up by name, which does not depend on where separators fall. The iterator is used
    // only before the switch, while these rows still exist.
    const auto bravo = std::find_if(rows.cbegin(), rows.cend(),
                                    [](const TMainItem* row) { return row->name == "Bravo"; });
    ASSERT_NE(bravo, rows.cend());
    view->rowActions().TwoClick(*bravo);
    player.setState(PlayerModel::State::Playing);  // every property is announced once
    ASSERT_TRUE(waitFor([&] { return desktop.learnt.value("CanGoNext").toBool(); }, 10000));

    settingsWindow->showPage("switchMain");
    chooseFromList(controlsOf(*settingsWindow).selectLang, 0);  // Русский
    waitForLoad();
    ASSERT_NE(Controller->rows().played, nullptr);
    // learnt holds the last value announced for each property, so all three have to be true at the
    // same look, whatever the reload announced on the way.
    EXPECT_TRUE(waitFor(
        [&] {
            return desktop.learnt.value("CanPlay").toBool() &&
                   desktop.learnt.value("CanGoNext").toBool() &&
                   desktop.learnt.value("CanGoPrevious").toBool();
        },
        10000))
        << "learnt: CanPlay " << desktop.learnt.value("CanPlay").toBool() << ", CanGoNext "
        << desktop.learnt.value("CanGoNext").toBool();
    EXPECT_EQ(opened.size(), 1) << "the station played on";
}

}  // namespace
