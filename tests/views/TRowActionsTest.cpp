// How rows react: selection, playing, the favourites box, the right click, and which logo a row
// shows.
#include "ui/lists/TRowActions.h"

#include "catalogue/LoaderView.h"
#include "tests/views/ViewFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>

namespace {

// Calls the row handlers directly, as clicks on a row would, and checks what they leave behind:
// the shared row state, the marks on the stations, the favourites list and its file, and what is
// passed to the hooks. The pictures are plain squares of one colour, so a single pixel tells which
// file a logo came from. SetUp loads the stations and writes those pictures; a test then puts its
// own lambdas into the hooks before it clicks.
QImage picture(QRgb colour) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

class TRowActionsTest : public testing::Test {
protected:
    void SetUp() override {
        f.load();
        // Green is a catalogue station's logo, blue an own station's picture, red the default for
        // own stations and yellow the program logo. The tests below compare pixels with these
        // values.
        ASSERT_TRUE(picture(0xFF00FF00).save(RConfig->PathLogo + "1.png"));
        ASSERT_TRUE(picture(0xFF0000FF).save(RConfig->PathMyLogo + "mine.png"));
        // The format is named because the .jpg ending would make Qt write a JPEG, whose lossy
        // compression could shift the red that is compared exactly.
        ASSERT_TRUE(picture(0xFFFF0000).save(RConfig->PathMyLogo + "def.jpg", "PNG"));
        ASSERT_TRUE(picture(0xFFFFFF00).save(RConfig->PathMyLogo + "logo.png"));
    }
    // Hooks set through this reference stay on the view's object until the test ends; the next
    // test gets a new fixture.
    TRowActions& actions() { return f.view->rowActions(); }

    ViewFixture f;
};

TEST_F(TRowActionsTest, LogoIsAPlainFileOfTheLogoFolderOrTheDefaultPicture) {
    const struct {
        play_type type;
        const char* image;
        QString expected;  // empty: the default picture
    } cases[] = {
        {pmain, "1.png", RConfig->PathLogo + "1.png"},
        {pfavorites, "1.png", RConfig->PathLogo + "1.png"},
        {pmain, "missing.png", {}},
        {pmain, "", {}},
        {pmain, "..\\logo\\1.png", {}},  // a backslash is never used as a path
        {pmain, "c:1.png", {}},
        {pmain, "../logo/1.png", {}},
        {pmain, "..", {}},
        {pmain, ".", {}},
        {pmy, "mine.png", RConfig->PathMyLogo + "mine.png"},
        {pmy, "gone.png", RConfig->PathMyLogo + "def.jpg"},
        {pmy, "", RConfig->PathMyLogo + "def.jpg"},
        {pmy, "../logo/1.png", RConfig->PathMyLogo + "def.jpg"},
    };
    // The fallback depends on the row type: for "../logo/1.png" a catalogue row gives an empty
    // path, while an own row gives def.jpg.
    for (const auto& c : cases) {
        TMainItem row(QStringLiteral("itemchans"), c.type);
        row.image = QString::fromUtf8(c.image);
        EXPECT_EQ(TRowActions::logoFile(row), c.expected) << c.image;
    }
    // ApplyState goes one step further and returns the picture itself: the built-in default where
    // the path is empty, and the red def.jpg for an own row with no image set.
    TMainItem missing(QStringLiteral("itemchans"), pmain);
    missing.image = "missing.png";
    EXPECT_EQ(TRowActions::ApplyState(missing), RConfig->defDefault);
    TMainItem own(QStringLiteral("itemmychannel"), pmy);
    EXPECT_EQ(TRowActions::ApplyState(own).pixel(0, 0), 0xFFFF0000);
}

// The lists share one selected pointer, so a click in one list has to clear the mark on a row in
// another: Alpha gives way to its neighbour list's Delta, and Delta to the own station.
TEST_F(TRowActionsTest, OnlyOneRowOfAllListsIsSelected) {
    Tchannel* favourite = f.addFavourite("Delta");
    TMychannel* own = f.addOwn("1", "Mine");
    actions().OneClick(f.station("Alpha"));
    actions().OneClick(favourite);
    EXPECT_FALSE(f.station("Alpha")->Selectable);
    EXPECT_TRUE(favourite->Selectable);
    actions().OneClick(own);
    EXPECT_FALSE(favourite->Selectable);
    EXPECT_EQ(f.controller.rows().selected, own);
}

TEST_F(TRowActionsTest, RightClickOpensTheStationMenuOnCatalogueRowsOnly) {
    std::vector<QString> menus;
    actions().hooks.stationMenu = [&](Tchannel*, const QString& entry, QPoint) {
        menus.push_back(entry);
    };
    TMychannel* own = f.addOwn("1", "Mine");
    // On an own station the right click does nothing at all: no menu, and the selection stays
    // empty.
    actions().MousRightClick(own, Qt::RightButton, {});
    EXPECT_TRUE(menus.empty());
    EXPECT_EQ(f.controller.rows().selected, nullptr);

    actions().MousRightClick(f.station("Alpha"), Qt::LeftButton, {});
    EXPECT_TRUE(menus.empty());
    actions().MousRightClick(f.station("Alpha"), Qt::RightButton, {});
    Tchannel* favourite = f.addFavourite("Echo");
    actions().MousRightClick(favourite, Qt::RightButton, {});
    // Two entries from three clicks on catalogue rows, as the left button adds none. The text
    // follows the row: Alpha is not a favourite yet, Echo is. The right click also selects its
    // row.
    EXPECT_EQ(menus, std::vector<QString>({"Add to favorites", "Del from favorites"}));
    EXPECT_EQ(f.controller.rows().selected, favourite);
}

TEST_F(TRowActionsTest, FavouritesBoxAddsTheStationOnTopOfTheFavouritesAndRemovesItAgain) {
    // Splitting on white space and dropping empty parts leaves just the ids, whatever line breaks
    // the file uses.
    const auto fileLines = [] {
        QFile file(RConfig->Izbfile);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll())
            .split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    };
    Tchannel* alpha = f.station("Alpha");
    actions().CheckClick(f.station("Echo"));
    actions().CheckClick(alpha);
    EXPECT_TRUE(alpha->InFavorites);
    EXPECT_EQ(f.names(f.view->favModel()), QStringList({"--", "Alpha", "Echo", "--"}));
    // The file runs the other way from the list: Echo, id 50, was added first and stays first in
    // the file, while Alpha, id 10, is shown on top.
    EXPECT_EQ(fileLines(), QStringList({"50", "10"}));
    EXPECT_FALSE(f.controls.ListFavorit->isRowHidden(0));
    // CheckChange on its own leaves the mark as it is; it is CheckClick that adds and removes.
    actions().CheckChange(alpha);
    EXPECT_TRUE(alpha->InFavorites);

    // Index 0 is the "--" row, so the top favourite is at 1. It is a separate object from alpha,
    // yet unticking it must clear alpha's mark too. The pointer is not used after the click, which
    // takes its row out of the list.
    auto* copy = static_cast<Tchannel*>(f.view->favModel().at(1));
    ASSERT_EQ(copy->item_type, pfavorites);
    actions().CheckClick(copy);
    EXPECT_FALSE(alpha->InFavorites);
    EXPECT_EQ(f.names(f.view->favModel()), QStringList({"--", "Echo", "--"}));
    EXPECT_EQ(fileLines(), QStringList({"50"}));
}

TEST_F(TRowActionsTest, AStationAddedToTheFavouritesWhilePlayingIsMarkedPlayingThereToo) {
    Tchannel* alpha = f.station("Alpha");
    f.view->Play(alpha);
    actions().CheckClick(alpha);
    actions().CheckClick(f.station("Echo"));
    // Echo was added last and so stands at 1, with Alpha at 2.
    ASSERT_EQ(f.names(f.view->favModel()), QStringList({"--", "Echo", "Alpha", "--"}));
    const auto* alphaCopy = static_cast<const Tchannel*>(f.view->favModel().at(2));
    const auto* echoCopy = static_cast<const Tchannel*>(f.view->favModel().at(1));
    EXPECT_TRUE(alphaCopy->Played);
    EXPECT_FALSE(echoCopy->Played);
    // The two rows go on sharing the mark.
    f.view->pause();
    // Pausing clears the mark on the catalogue row and on its copy; resuming sets it again.
    EXPECT_FALSE(alpha->Played);
    EXPECT_FALSE(alphaCopy->Played);
    f.view->Resume();
    EXPECT_TRUE(alphaCopy->Played);
}

TEST_F(TRowActionsTest, FavouritesBoxKeepsItsStateWithoutFavouritesOperations) {
    // With the hook empty the click has nothing to store the favourite with, so the box must not
    // end up ticked.
    actions().hooks.addfavorites = nullptr;
    Tchannel* alpha = f.station("Alpha");
    actions().CheckClick(alpha);
    EXPECT_FALSE(alpha->InFavorites);
}

TEST_F(TRowActionsTest, InfoButtonPassesTheRowsLogo) {
    QImage shown;
    actions().hooks.info = [&](Tchannel*, const QImage& logo) { shown = logo; };
    actions().InfoClick(f.station("Alpha"));
    // Green shows that the hook was given the picture from Alpha's own logo file.
    EXPECT_EQ(shown.pixel(0, 0), 0xFF00FF00);
}

TEST_F(TRowActionsTest, PlayingShowsTheStationLogoTheOwnPictureOrTheProgramLogo) {
    std::vector<QRgb> logos;
    actions().hooks.showLogotype = [&](const QImage& logo) { logos.push_back(logo.pixel(0, 0)); };
    f.view->Play(f.station("Alpha"));
    f.view->Play(f.station("Bravo"));  // its logo file is missing
    f.view->Play(f.addOwn("1", "Mine", "mine.png"));
    f.view->Play(f.addOwn("2", "Pictureless", "gone.png"));  // the own stations' default picture
    // One entry for each play, in order: Alpha's logo, the program logo for Bravo, the own
    // picture, then def.jpg because gone.png does not exist.
    EXPECT_EQ(logos, std::vector<QRgb>({0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF0000}));
}

TEST_F(TRowActionsTest, DoubleClickPlaysAndRemembersOnlyCatalogueRowsAsLastChannel) {
    actions().TwoClick(f.station("Charlie"));
    EXPECT_EQ(f.controller.rows().played, f.station("Charlie"));
    EXPECT_EQ(f.controller.rows().lastChannel, f.station("Charlie"));
    TMychannel* own = f.addOwn("1", "Mine");
    actions().TwoClick(own);
    EXPECT_EQ(f.controller.rows().played, own);
    // Playing an own station moves played but leaves lastChannel on Charlie.
    EXPECT_EQ(f.controller.rows().lastChannel, f.station("Charlie"));
}

TEST_F(TRowActionsTest, OwnStationBoxTogglesItsTick) {
    TMychannel* own = f.addOwn("1", "Mine");
    actions().SetSelect(own);
    // This lower-case selectable is the tick in the box, not the Selectable mark checked in the
    // selection test.
    EXPECT_TRUE(own->selectable);
    actions().SetSelect(own);
    EXPECT_FALSE(own->selectable);
}

}  // namespace
