// The main window's own station list, filled with a catalogue as the loader fills it: a double
// click plays the station it began on although the loader hands rows over between its clicks; a
// single click gives the list the keyboard, and Return plays the row clicked.
#include "catalogue/CatalogueBuilder.h"
#include "catalogue/LoaderView.h"
#include "catalogue/TController.h"
#include "tests/support/FindPart.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/style/RowPainter.h"
#include "ui/style/StyleBook.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <functional>
#include <vector>

namespace {

using List = LoaderView::List;

// Builds the JSON of one station. The uid is the id with a 0 appended and the stream ends in the
// id, so id 3 gives uid 30 and an address ending in /s3. Country 7, genre 1 and subgenre 10 must
// exist in the document the station is put into. The name goes in unescaped, so it must not
// contain quotes or backslashes.
std::string station(int id, const char* name, int recomended) {
    const std::string number = std::to_string(id);
    return R"({"id": )" + number + R"(, "uid": )" + number + R"(0, "recomended": )" +
           std::to_string(recomended) + R"(, "name": ")" + name +
           R"(", "descr": "", "stream": "http://127.0.0.1:8000/s)" + number +
           R"(", "logo": "", "created": "", "country_id": 7, "genres_ids": [1],
           "subgenres_ids": [10]})";
}

class TMainListClickTest : public MainWindowFixture {
protected:
    TMainListClickTest() : MainWindowFixture(QStringLiteral("en")) {
        controller.jsonChannel = CatalogueDocument::parse(
            R"({"genres": [{"id": 1, "name": "Rock"}],
                "subgenres": [{"id": 10, "name": "indie"}],
                "countries": [{"id": 7, "name": "Austria"}],
                "genres_subgenres": {"1": [10]},
                "stations": [)" +
            station(1, "Alpha", 0) + "," + station(2, "Bravo", 1) + "," + station(3, "Charlie", 0) +
            "," + station(4, "Delta", 1) + "]}");
        CatalogueBuilder(controller).buildAll();
        // The view is built after buildAll() and on this class's own controller, so that the lists
        // and the checks below work with the same row objects.
        view = std::make_unique<TView>(controller);
        view->setStyleBook(&book);
        view->setEngine({[this](const QByteArray& url) { played.push_back(url); }, [] {}, [] {},
                         [] { return true; }});
        openWindow();
        window->show();
        load();
    }
    // Members of this class are destroyed before those of the base, so the controller and the
    // style book would go while the window and the view still refer to them. Both are therefore
    // released here, the window before the view it was opened on.
    ~TMainListClickTest() override {
        window.reset();
        view.reset();
    }

    // The loader's hand-overs of a start, the lists locked and hidden meanwhile.
    void load() {
        view->startOff();
        view->beginUpdate(List::Main);
        // The row for all stations goes in ahead of the catalogue's rows. The view gets plain
        // pointers, and the rows stay owned by the controller.
        view->addStaticAllItem();
        for (const auto& row : controller.itemsChannel) {
            view->AddMain(row.get());
        }
        view->endUpdate(List::Main);
        for (const auto& row : controller.itemsGenre) {
            view->AddGenre(row.get());
        }
        view->startOn();
    }

    // Looks in the controller, not in the list, so a station is found even when its row has been
    // taken out of the view. An unknown name gives null.
    Tchannel* named(const char* name) const {
        for (const auto& row : controller.itemsChannel) {
            if (row->name == QLatin1String(name)) {
                return row.get();
            }
        }
        return nullptr;
    }
    // Gives the centre of the row's text in viewport coordinates. The row is scrolled into view
    // first, because its rectangle depends on the scroll position; the result holds until the rows
    // move or the list scrolls.
    QPoint textOf(const char* name) const {
        const TStationListModel& model = view->mainModel();
        const QModelIndex index = model.index(model.indexOf(named(name)));
        part<QListView>(*window, "MainList")->scrollTo(index);
        return RowPainter(book)
            .partRects("itemchans", part<QListView>(*window, "MainList")->visualRect(index))
            .value("text")
            .center();
    }

    StyleBook book = StyleBook::shipped();
    TController controller;
    std::vector<QByteArray> played;
};

TEST_F(TMainListClickTest,
       ADoubleClickPlaysItsStationThoughTheLoaderHandsRowsOverBetweenItsClicks) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(part<QListView>(*window, "MainList")->isVisible());
    const struct {
        const char* what;
        std::function<void()> handOver;
    } cases[] = {
        {"the end of a load restoring the filters",
         [this] {
             view->switchchan();
             view->FilterSearch(QString());
         }},
        {"a row above taken out",
         [this] {
             view->beginUpdate(List::Main);
             // Delta carries recomended 1 and is expected above Charlie, so its removal shifts
             // Charlie away from under a pointer that does not move.
             view->removeFromList(List::Main, named("Delta"));
             view->endUpdate(List::Main);
         }},
    };
    // The hand-over comes between the first click's press and release, or between the clicks.
    for (const auto& c : cases) {
        for (const bool withinFirstClick : {true, false}) {
            const std::string what =
                std::string(c.what) + (withinFirstClick ? ", within the first click" : "");
            view->FilterSearch(QString());
            played.clear();
            // The selection is emptied for each run, so an earlier run's Charlie cannot satisfy
            // the check.
            controller.rows().selected = nullptr;
            QWidget* viewport = part<QListView>(*window, "MainList")->viewport();
            // The point is taken once, before the hand-over, and used for every event. What the
            // row under it has become by the second click must not matter, since the station the
            // first press hit is the one to play.
            const QPoint at = textOf("Charlie");
            QTest::mousePress(viewport, Qt::LeftButton, {}, at);
            if (withinFirstClick) {
                c.handOver();
            }
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
            if (!withinFirstClick) {
                c.handOver();
            }
            QTest::mousePress(viewport, Qt::LeftButton, {}, at);
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
            EXPECT_EQ(controller.rows().selected, named("Charlie")) << what;
            EXPECT_EQ(controller.rows().played, named("Charlie")) << what;
            // Once, in the quality the window's box shows.
            EXPECT_EQ(played, std::vector<QByteArray>({"http://127.0.0.1:8000/s3-med"})) << what;
        }
    }
}

// One click on a row gives the list the keyboard, wherever the focus was: Return or Enter then
// plays that row.
TEST_F(TMainListClickTest, AClickedRowPlaysOnReturnOrEnter) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The main Return key and the keypad's Enter arrive as different key codes, so both are tried.
    // What was played is cleared each time, or the second pass could succeed on the first one's
    // result.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        played.clear();
        controller.rows().played = nullptr;
        part<QLineEdit>(*window, "EditSerch")->setFocus();
        // Moving over another row first shows that hovering alone leaves the focus in the search
        // field and does not decide what is played: Bravo is hovered, Charlie is clicked.
        QTest::mouseMove(part<QListView>(*window, "MainList")->viewport(), textOf("Bravo"));
        EXPECT_TRUE(part<QLineEdit>(*window, "EditSerch")->hasFocus())
            << "a list under the pointer took the focus";
        QTest::mouseClick(part<QListView>(*window, "MainList")->viewport(), Qt::LeftButton, {},
                          textOf("Charlie"));
        // The key below goes to whatever has the focus, so the test stops here if that is not the
        // list.
        ASSERT_EQ(QApplication::focusWidget(), part<QListView>(*window, "MainList"));
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(controller.rows().played, named("Charlie"));
        EXPECT_EQ(played, std::vector<QByteArray>({"http://127.0.0.1:8000/s3-med"}));
    }
    // Tab from the search field reaches the list shown.
    part<QLineEdit>(*window, "EditSerch")->setFocus();
    // The bound of 60 presses turns a list that Tab cannot reach into a failed check instead of an
    // endless loop.
    for (int presses = 0;
         presses < 60 && QApplication::focusWidget() != part<QListView>(*window, "MainList");
         ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), part<QListView>(*window, "MainList"))
        << "Tab never reaches the list";
}

}  // namespace
