// Rows drawn from the shipped style book on a real list view, and clicks on their parts.
#include "ui/lists/TRowDelegate.h"

#include "tests/support/WaitFor.h"
#include "tests/views/ViewFixture.h"
#include "ui/style/RowPainter.h"
#include "ui/style/StyleBook.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QScreen>
#include <QTest>

namespace {

// Drives the row delegate through a real list view. Mouse events go to the catalogue list's
// viewport at points that RowPainter works out from the same style book the view uses, and results
// are read from the controller's rows and two recording hooks. Stations are addressed by their row
// number in the full arrangement (1 is Delta, 2 is Bravo), so a change of the fixture's order
// moves the targets. The style book is set before the load, and row rectangles are read after
// that. The logo cache test builds its own stations and calls the delegate's paint directly.
class TRowDelegateTest : public testing::Test {
protected:
    void SetUp() override {
        f.view->setStyleBook(&book);
        f.load();
        f.view->rowActions().hooks.addfavorites = [this](Tchannel* row) { added.push_back(row); };
        f.view->rowActions().hooks.stationMenu = [this](Tchannel* row, const QString&, QPoint) {
            menus.push_back(row);
        };
        // Lets the events posted by the load run, so that the tests ask for row rectangles after
        // the pending layout.
        QApplication::processEvents();
    }

    QListView* list() { return f.controls.MainList; }
    QRect rowRect(int row) { return list()->visualRect(list()->model()->index(row, 0)); }
    // The centre of a part of a catalogue row, in the viewport.
    QPoint partCentre(int row, const char* part) {
        const QRect rect = rowRect(row);
        return RowPainter(book).partRects("itemchans", rect).value(part).center();
    }
    void click(Qt::MouseButton button, QPoint at) {
        QTest::mouseClick(list()->viewport(), button, {}, at);
    }
    // The events a window system delivers for a double click: a click, then a second press
    // followed by the double-click event, then the release.
    void doubleClick(QPoint at) {
        QWidget* viewport = list()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    }

    // Declared before the fixture and so destroyed after it: the view is given a pointer to this
    // book.
    StyleBook book = StyleBook::shipped();
    ViewFixture f;
    std::vector<Tchannel*> added;
    std::vector<Tchannel*> menus;
};

TEST_F(TRowDelegateTest, RowsTakeTheirStyleHeightsAndMargins) {
    // Full arrangement: header, Delta, Bravo, line, header, ...
    const std::pair<int, int> heights[] = {{0, 28 + 4}, {1, 52}, {3, 4}, {4, 28 + 4}, {9, 4}};
    for (const auto& [row, height] : heights) {
        EXPECT_EQ(rowRect(row).height(), height) << row;
    }
    // The search swaps the headers for border lines: line, Alpha, Bravo, Charlie, Delta, line, so
    // the last row is 5. Border lines have a margin on top of the 4 pixels of a plain line: 4 + 4
    // = 8 above the stations and 4 + 2 = 6 below them.
    f.view->FilterSearch("a");
    const int last = f.view->mainModel().count() - 1;
    EXPECT_EQ(rowRect(0).height(), 4 + 4);
    EXPECT_EQ(rowRect(last).height(), 4 + 2);
    const QListView* genres = f.controls.genre;
    EXPECT_EQ(genres->visualRect(genres->model()->index(1, 0)).height(), 38);
}

TEST_F(TRowDelegateTest, ClickSelectsDoubleClickPlaysAndTheBoxAddsAFavourite) {
    Tchannel* delta = f.station("Delta");  // row 1
    click(Qt::LeftButton, partCentre(1, "text"));
    EXPECT_EQ(f.controller.rows().selected, delta);
    EXPECT_TRUE(delta->Selectable);
    // A single click must stop at selecting; playing is left to the double click.
    EXPECT_EQ(f.controller.rows().played, nullptr);

    doubleClick(partCentre(2, "text"));
    EXPECT_EQ(f.controller.rows().played, f.station("Bravo"));
    EXPECT_EQ(f.played.urls.back(), "http://127.0.0.1:8000/s2-hi");
    // Selecting Bravo has to clear the flag on Delta, since the flag marks the one selected row.
    EXPECT_FALSE(delta->Selectable);

    // Bravo is selected at this point and the box belongs to Delta's row, so a box that also
    // selected would show in the last check.
    click(Qt::LeftButton, partCentre(1, "izb"));
    EXPECT_EQ(added, std::vector<Tchannel*>({delta}));
    // The hook of this test only records the row, so the flag must come from the handling of the
    // click itself.
    EXPECT_TRUE(delta->InFavorites);
    EXPECT_EQ(f.controller.rows().selected, f.station("Bravo"));  // the box does not select
}

TEST_F(TRowDelegateTest, RightClickOnACatalogueRowAsksForTheStationMenu) {
    click(Qt::RightButton, partCentre(2, "text"));
    EXPECT_EQ(menus, std::vector<Tchannel*>({f.station("Bravo")}));
    // The right click selects the row as well, so the menu and the selection speak of the same
    // station.
    EXPECT_EQ(f.controller.rows().selected, f.station("Bravo"));
}

TEST_F(TRowDelegateTest, HeadersAndLinesIgnoreClicks) {
    click(Qt::LeftButton, rowRect(0).center());
    doubleClick(rowRect(4).center());
    click(Qt::RightButton, rowRect(4).center());
    EXPECT_EQ(f.controller.rows().selected, nullptr);
    EXPECT_EQ(f.controller.rows().played, nullptr);
    EXPECT_TRUE(menus.empty());
}

TEST_F(TRowDelegateTest, PlayingAndSelectedRowsLookDifferent) {
    const auto rowImage = [&] {
        return list()->viewport()->grab(rowRect(1)).toImage();  // Delta
    };
    // The image comparisons mean something only while the whole row lies inside the viewport.
    ASSERT_TRUE(list()->viewport()->rect().contains(rowRect(1)));
    const QImage plain = rowImage();
    f.view->Play(f.station("Delta"));
    const QImage playing = rowImage();
    EXPECT_NE(plain, playing);
    // Selecting the row that plays must change its look again, so the two states can be told apart
    // when they meet in one row.
    f.view->rowActions().OneClick(f.station("Delta"));
    EXPECT_NE(rowImage(), playing);
    // Takes both marks off Delta: the pause ends the playing look and the click on Alpha moves the
    // selection. The row must then match its first image pixel for pixel.
    f.view->pause();
    f.view->rowActions().OneClick(f.station("Alpha"));
    EXPECT_EQ(rowImage(), plain);
}

TEST_F(TRowDelegateTest, ALogoThatArrivesIsShownWithoutAnyInputEvent) {
    QWidget* window = list()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // What the window shows on screen, not a fresh drawing: only a repaint can change it.
    const QRect logo = RowPainter(book).partRects("itemchans", rowRect(1)).value("logoicon");
    ASSERT_FALSE(logo.isEmpty());
    // The screen grab covers the whole window, so the viewport point is translated into window
    // coordinates.
    const QPoint spot = list()->viewport()->mapTo(window, logo.center());
    const auto shown = [&] {
        return window->screen()->grabWindow(window->winId()).toImage().pixel(spot);
    };
    const QRgb logoColour = 0xFF12EE34;
    // Waits until the window has drawn something at that spot; otherwise the check below could
    // pass on a window still blank.
    ASSERT_TRUE(waitFor([&] { return shown() != 0; }));
    ASSERT_NE(shown(), logoColour);

    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(logoColour);
    ASSERT_TRUE(picture.save(RConfig->PathLogo + "4.png"));  // Delta's logo, as the pass stores it
    f.view->logosArrived();
    EXPECT_TRUE(waitFor([&] { return shown() == logoColour; }));
}

TEST(TRowDelegateLogos, KeepsTheDrawnLogosWithinItsByteBound) {
    // 200 stations, each with a logo of its own: 200 x 256 KiB decoded, far above the bound.
    std::string stations;
    for (int id = 1; id <= 200; ++id) {
        stations +=
            (id > 1 ? "," : "") + ViewFixture::station(id, "S" + std::to_string(id), 0, "", "", 7);
    }
    ViewFixture f(stations);
    const StyleBook book = StyleBook::shipped();
    f.view->setStyleBook(&book);
    f.load();
    QImage picture(256, 256, QImage::Format_ARGB32);
    for (int id = 1; id <= 200; ++id) {
        // Gives each logo a colour of its own, from (1, 0, 254) to (200, 0, 55). Decoded, one
        // takes 256 x 256 x 4 bytes = 256 KiB, all of them together 50 MiB.
        picture.fill(qRgb(id, 0, 255 - id));
        ASSERT_TRUE(picture.save(RConfig->PathLogo + QString::number(id) + ".png"));
    }
    QListView* list = f.controls.MainList;
    auto* delegate = qobject_cast<TRowDelegate*>(list->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    QImage canvas(460, 60, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 460, 52);
    option.widget = list;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        delegate->paint(&painter, option, list->model()->index(row, 0));
        // Checked after each row and not just at the end, so a cache that overshoots and shrinks
        // later fails at the row where it overshot.
        ASSERT_LE(delegate->logoCacheBytes(), TRowDelegate::logoCacheLimitBytes) << row;
    }
    // A cache that kept nothing would pass the upper bound too; this asks that it is really used.
    EXPECT_GT(delegate->logoCacheBytes(), TRowDelegate::logoCacheLimitBytes / 2);
}

}  // namespace
