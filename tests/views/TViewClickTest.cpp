// Clicks on station rows of the real list views while the catalogue loader hands rows over in
// between (the calls it makes on the view): a double click plays the station it began on, the
// information button and the station menu act on the row that was clicked, whatever the hand-over
// did to the list.
#include "tests/views/ViewFixture.h"
#include "ui/style/RowPainter.h"
#include "ui/style/StyleBook.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <vector>

namespace {

using List = LoaderView::List;

struct HandOver {
    const char* what;
    std::function<void(ViewFixture&)> run;
    std::function<void(ViewFixture&)> before = {};  // sets the list up before the clicks
};

// What the loader hands the view, as it calls it. Some leave the catalogue list as it is, some
// move the clicked row.
const std::vector<HandOver>& handOvers() {
    static const std::vector<HandOver> all{
        {"the end of a load restoring the filters",
         [](ViewFixture& f) {
             f.view->switchchan();
             f.view->FilterSearch(QString());
         }},
        {"a batch on the catalogue list that changes nothing",
         [](ViewFixture& f) {
             f.view->beginUpdate(List::Main);
             f.view->endUpdate(List::Main);
         }},
        {"the favourites batch",
         [](ViewFixture& f) {
             f.view->beginUpdate(List::Favourites);
             f.addFavourite("Echo");
             f.view->endUpdate(List::Favourites);
         }},
        {"the filter lists filled anew",
         [](ViewFixture& f) {
             for (const List list : {List::Genre, List::SubGenre, List::Country}) {
                 f.view->clearList(list);
                 f.view->beginUpdate(list);
             }
             for (const auto& row : f.controller.itemsGenre) {
                 f.view->AddGenre(row.get());
             }
             for (const auto& row : f.controller.itemsSubGenre) {
                 f.view->AddSubGenre(row.get());
             }
             for (const auto& row : f.controller.itemsCountrie) {
                 f.view->AddCountry(row.get());
             }
             for (const List list : {List::Genre, List::SubGenre, List::Country}) {
                 f.view->endUpdate(list);
             }
         }},
        {"the clicked row redrawn",
         [](ViewFixture& f) { f.view->refreshRow(f.station("Charlie")); }},
        {"logos arrived", [](ViewFixture& f) { f.view->logosArrived(); }},
        {"a row above taken out",
         [](ViewFixture& f) {
             f.view->beginUpdate(List::Main);
             f.view->removeFromList(List::Main, f.station("Delta"));
             f.view->endUpdate(List::Main);
         }},
        {"a recommended row put in above",
         [](ViewFixture& f) {
             f.view->beginUpdate(List::Main);
             f.view->AddMain(f.station("Delta"));
             f.view->endUpdate(List::Main);
         },
         [](ViewFixture& f) { f.view->removeFromList(List::Main, f.station("Delta")); }},
        {"the list filtered to the clicked row",
         [](ViewFixture& f) { f.view->FilterSearch(QStringLiteral("charl")); }},
    };
    return all;
}

class TViewClickTest : public testing::Test {
protected:
    void SetUp() override {
        f.view->setStyleBook(&book);
        f.load();
        f.view->rowActions().hooks.stationMenu = [this](Tchannel* row, const QString&, QPoint) {
            menus.push_back(row);
        };
        f.view->rowActions().hooks.info = [this](Tchannel* row, const QImage&) {
            infos.push_back(row);
        };
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    }

    QWidget* viewport() const { return f.controls.MainList->viewport(); }
    // The centre of a part of a station's row where the list shows it now.
    QPoint spot(const QString& station, const char* part) const {
        const TStationListModel& model = f.view->mainModel();
        const QRect row =
            f.controls.MainList->visualRect(model.index(model.indexOf(f.station(station))));
        return RowPainter(book).partRects("itemchans", row).value(part).center();
    }

    StyleBook book = StyleBook::shipped();
    ViewFixture f;
    std::vector<Tchannel*> menus, infos;
};

// The events a window system delivers for a double click (a click, then a second press followed
// by the double-click event, then the release) with a hand-over at one of the gaps between them.
TEST_F(TViewClickTest, ADoubleClickPlaysTheStationItBeganOnWhateverIsHandedOverInBetween) {
    for (const HandOver& handOver : handOvers()) {
        for (int gap = 0; gap < 3; ++gap) {
            const std::string what = std::string(handOver.what) + ", gap " + std::to_string(gap);
            f.view->FilterSearch(QString());  // the full list again
            if (handOver.before) {
                handOver.before(f);
            }
            f.view->pause();
            f.controller.rows().played = nullptr;
            f.played.urls.clear();
            const QPoint at = spot("Charlie", "text");
            const auto maybeHandOver = [&](int here) {
                if (here == gap) {
                    handOver.run(f);
                }
            };
            QTest::mousePress(viewport(), Qt::LeftButton, {}, at);
            maybeHandOver(0);
            QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at);
            maybeHandOver(1);
            QTest::mousePress(viewport(), Qt::LeftButton, {}, at);
            maybeHandOver(2);
            QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at);
            EXPECT_EQ(f.controller.rows().played, f.station("Charlie")) << what;
            EXPECT_EQ(f.played.urls, std::vector<QByteArray>({"http://127.0.0.1:8000/s3-hi"}))
                << what;
            EXPECT_EQ(f.controller.rows().selected, f.station("Charlie")) << what;
        }
    }
}

// A click is a press and a release; the hand-over comes in between.
TEST_F(TViewClickTest, TheInformationButtonAndTheMenuActOnTheRowClickedWhateverIsHandedOver) {
    const struct {
        const char* what;
        Qt::MouseButton button;
        const char* part;
        std::vector<Tchannel*>* calls;
    } clicks[] = {
        {"information button", Qt::LeftButton, "info", &infos},
        {"station menu", Qt::RightButton, "text", &menus},
    };
    for (const auto& click : clicks) {
        for (const HandOver& handOver : handOvers()) {
            const std::string what = std::string(click.what) + ", " + handOver.what;
            f.view->FilterSearch(QString());  // the full list again
            if (handOver.before) {
                handOver.before(f);
            }
            click.calls->clear();
            const QPoint at = spot("Charlie", click.part);
            QTest::mousePress(viewport(), click.button, {}, at);
            handOver.run(f);
            QTest::mouseRelease(viewport(), click.button, {}, at);
            EXPECT_EQ(*click.calls, std::vector<Tchannel*>({f.station("Charlie")})) << what;
        }
    }
}

// The pointer that moves away from the row it pressed releases on nothing: the keeper hands on
// only clicks whose pointer stayed where it pressed.
TEST_F(TViewClickTest, ARowMovedAwayIsNoReasonToActWhereThePointerMovedOnItsOwn) {
    const QPoint at = spot("Charlie", "info");
    QTest::mousePress(viewport(), Qt::LeftButton, {}, at);
    f.view->FilterSearch(QStringLiteral("charl"));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at + QPoint(0, 60));
    EXPECT_TRUE(infos.empty());
}

}  // namespace
