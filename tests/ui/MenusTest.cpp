// The station menu, the favourites menu and the information window with a real catalogue, real
// list views and the favourites file, on the offscreen platform. Clicks go through the window
// system's pop-up handling, as the user's do.
#include "ui/dialogs/Tmenuchan.h"

#include "catalogue/LoaderView.h"
#include "catalogue/StationRecords.h"
#include "tests/support/WaitFor.h"
#include "tests/views/ViewFixture.h"
#include "ui/dialogs/TInfo.h"
#include "ui/dialogs/Tmenufavorite.h"
#include "ui/lists/TRowActions.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

class MenusTest : public testing::Test {
protected:
    void SetUp() override {
        // The catalogue is loaded before the menu is built on the view's row actions. The hook
        // then joins the two: a right click handled by the row actions opens this menu for the row
        // clicked.
        f.load();
        Controller = &f.controller;
        menu = std::make_unique<Tmenuchan>(actions(), nullptr);
        actions().hooks.stationMenu = [this](Tchannel* row, const QString& entry, QPoint at) {
            menu->popup(row, entry, at);
        };
        f.window->show();
        // Clicks and global positions need a window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    }
    void TearDown() override {
        // The menu uses the row actions of the fixture's view, so it goes while that view still
        // exists.
        menu.reset();
        Controller = nullptr;
    }
    TRowActions& actions() { return f.view->rowActions(); }
    static QStringList favouritesFile() {
        QFile file(RConfig->Izbfile);
        // A missing file counts as a failure here, so an empty result means a file that exists and
        // lists nothing.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // The ids are separated by white space. Skipping empty parts makes an empty file an empty
        // list, not a list of one empty string.
        return QString::fromUtf8(file.readAll())
            .split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    }
    QPoint aboveTheWindow() const { return f.window->mapToGlobal(QPoint(20, 20)); }

    ViewFixture f;
    std::unique_ptr<Tmenuchan> menu;
};

TEST_F(MenusTest, FavouritesRowMenuOffersRemovalAndRemovesTheFavourite) {
    actions().CheckClick(f.station("Echo"));
    // The favourites model puts a "--" row before and after the stations, so the first favourite
    // is at index 1 and two such rows remain when none is left.
    ASSERT_EQ(f.names(f.view->favModel()), QStringList({"--", "Echo", "--"}));
    // A row of its own, separate from the catalogue's Echo. It is not to be used after the removal
    // below.
    auto* copy = static_cast<Tchannel*>(f.view->favModel().at(1));

    actions().MousRightClick(copy, Qt::RightButton, aboveTheWindow());
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), aboveTheWindow());
    EXPECT_EQ(menu->AddIzbst->text(), "Del from favorites");
    EXPECT_EQ(menu->playit->text(), "Play");
    QTest::mouseClick(menu->AddIzbst, Qt::LeftButton);

    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(f.names(f.view->favModel()), QStringList({"--", "--"}));
    // The menu was opened on the copy, yet the catalogue's row must lose its mark too.
    EXPECT_FALSE(f.station("Echo")->InFavorites);
    EXPECT_TRUE(favouritesFile().isEmpty());

    // The next opening for a catalogue row offers adding again.
    actions().MousRightClick(f.station("Echo"), Qt::RightButton, aboveTheWindow());
    EXPECT_EQ(menu->AddIzbst->text(), "Add to favorites");
}

TEST_F(MenusTest, PlayEntryPlaysTheRowTheMenuWasOpenedFor) {
    actions().MousRightClick(f.station("Bravo"), Qt::RightButton, aboveTheWindow());
    QTest::mouseClick(menu->playit, Qt::LeftButton);
    EXPECT_FALSE(menu->isVisible());
    ASSERT_EQ(f.played.urls.size(), 1u);
    // Only the beginning is compared, so the address played may carry something more after the
    // station's own.
    EXPECT_TRUE(f.played.urls[0].startsWith("http://127.0.0.1:8000/s2"));
    // The menu plays the way a row does, which includes remembering the row as the last one
    // played.
    EXPECT_EQ(f.controller.rows().lastChannel, f.station("Bravo"));
}

TEST_F(MenusTest, AClickElsewhereClosesTheMenuAndRunsNothing) {
    actions().MousRightClick(f.station("Alpha"), Qt::RightButton, aboveTheWindow());
    ASSERT_TRUE(menu->isVisible());
    // Through the window system, which hands a click outside an open pop-up to the pop-up.
    QTest::mouseClick(f.window->windowHandle(), Qt::LeftButton, {}, QPoint(300, 300));
    // The click travels through the window system, so the closing is awaited, not expected at
    // once.
    EXPECT_TRUE(waitFor([&] { return !menu->isVisible(); }, 5000));
    EXPECT_FALSE(f.station("Alpha")->InFavorites);
    EXPECT_TRUE(favouritesFile().isEmpty());
    EXPECT_TRUE(f.played.urls.empty());
}

TEST_F(MenusTest, FavouritesMenuAddsTheLastPlayedStationFromItsEntryOrItsBackground) {
    Tmenufavorite favourites(actions(), nullptr);
    // Plays the station, which makes it the last played one: this menu is opened with a position
    // alone and takes its station from there.
    actions().TwoClick(f.station("Charlie"));
    favourites.popup(aboveTheWindow());
    // The menu opens 3 pixels right of and below the point it is given.
    EXPECT_EQ(favourites.pos(), aboveTheWindow() + QPoint(3, 3));
    EXPECT_EQ(favourites.AddIzbst->text(), "Add to favorites");
    QTest::mouseClick(favourites.AddIzbst, Qt::LeftButton);
    EXPECT_TRUE(f.station("Charlie")->InFavorites);
    EXPECT_FALSE(favourites.isVisible());

    actions().TwoClick(f.station("Delta"));
    favourites.popup(aboveTheWindow());
    // Sent to the menu itself, 2 pixels from its right edge and so beside the entry: a click on
    // the background must do the same as the entry.
    QTest::mouseClick(&favourites, Qt::LeftButton, {}, QPoint(favourites.width() - 2, 33));
    EXPECT_TRUE(f.station("Delta")->InFavorites);
    // Charlie is 30 and Delta 40; both are kept, in the order in which they were added.
    EXPECT_EQ(favouritesFile(), QStringList({"30", "40"}));
}

// The information window takes the keyboard when it opens; Escape closes it, also from inside
// its description.
TEST_F(MenusTest, InfoWindowClosesOnEscape) {
    TInfo info(actions(), nullptr, f.window.get());
    // The same window object serves both rounds, so the second also shows that it can be opened
    // again after Escape.
    for (const bool fromDescription : {false, true}) {
        SCOPED_TRACE(fromDescription);
        info.popup(f.station("Alpha"), QImage());
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &info; }));
        if (fromDescription) {
            info.InfoText->setFocus();
        }
        // The key goes to the control that would have the keyboard. In the second round that is
        // the text field, which must let Escape through to the window.
        QWidget* keyboard = fromDescription ? info.InfoText : static_cast<QWidget*>(&info);
        QTest::keyClick(keyboard, Qt::Key_Escape);
        EXPECT_FALSE(info.isVisible());
    }
}

TEST_F(MenusTest, InfoWindowShowsNameAndDescriptionAndItsBoxTogglesTheFavourite) {
    TInfo info(actions(), nullptr, f.window.get());
    Tchannel* alpha = f.station("Alpha");
    QImage logo(8, 8, QImage::Format_ARGB32);
    logo.fill(Qt::green);
    info.popup(alpha, logo);
    ASSERT_TRUE(info.isVisible());
    EXPECT_EQ(info.lTitle->text(), "Alpha");
    // The tags must be shown as they are written. Had the text been taken as HTML, they would be
    // missing from the plain text.
    EXPECT_EQ(info.InfoText->toPlainText(), "Alpha all night <b>long</b>");
    EXPECT_TRUE(info.InfoText->isReadOnly());
    EXPECT_FALSE(info.inizb->isChecked());
    // A plain green picture, so a single pixel is enough to tell that this logo is the one shown.
    EXPECT_EQ(info.infologoform->pixmap().toImage().pixel(0, 0), QColor(Qt::green).rgb());

    QTest::mouseClick(info.inizb, Qt::LeftButton);
    EXPECT_TRUE(alpha->InFavorites);
    EXPECT_TRUE(info.inizb->isChecked());
    EXPECT_EQ(favouritesFile(), QStringList({"10"}));

    // Shown for the favourites copy, which the box then removes; a further click adds the
    // station again instead of touching the copy that is gone.
    info.popup(static_cast<Tchannel*>(f.view->favModel().at(1)), QImage());
    EXPECT_EQ(info.infologoform->pixmap().toImage().pixel(0, 0), QColor(Qt::green).rgb())
        << "no picture keeps the logo";
    QTest::mouseClick(info.inizb, Qt::LeftButton);
    // The box was clicked for the copy, and the catalogue's row must follow.
    EXPECT_FALSE(alpha->InFavorites);
    EXPECT_FALSE(info.inizb->isChecked());
    EXPECT_TRUE(favouritesFile().isEmpty());
    QCoreApplication::processEvents();  // the removed copy is released
    QTest::mouseClick(info.inizb, Qt::LeftButton);
    EXPECT_TRUE(alpha->InFavorites);
    EXPECT_EQ(favouritesFile(), QStringList({"10"}));
}

TEST_F(MenusTest, InfoWindowShowsADirectoryStationsBitrateInTheUsersLanguage) {
    StationRecord record;
    record.uuid = "9a0b1c2d-0000-4000-8000-000000000001";
    record.name = "Jazz Café";
    record.stream = "http://127.0.0.1:1/s";
    // Three lines, with the unit in two of them: the first is the stream's format, while the
    // second merely contains the same word and must stay as it is in any language.
    record.description = "AAC+, 64 kbit/s\njazz kbit/s\nhttps://cafe.example/";
    // These rows belong to no catalogue. They are declared before the window that shows them, so
    // they outlive it.
    const std::unique_ptr<Tchannel> station = Tchannel::fromRecord(record, pmain, {}, nullptr);
    record.uuid.clear();  // a station of the maker's catalogue: its description is its own text
    const std::unique_ptr<Tchannel> maker = Tchannel::fromRecord(record, pmain, {}, nullptr);
    TInfo info(actions(), nullptr, f.window.get());
    info.popup(station.get(), QImage());
    EXPECT_EQ(info.InfoText->toPlainText(), "AAC+, 64 kbit/s\njazz kbit/s\nhttps://cafe.example/");
    // The text is translated as the window is filled, so the same station has to be shown again
    // after the change.
    MyLang->changelang("ru");
    info.popup(station.get(), QImage());
    EXPECT_EQ(info.InfoText->toPlainText(),
              QString::fromUtf8("AAC+, 64 кбит/с\njazz kbit/s\nhttps://cafe.example/"));
    // Still in Russian: without a uuid even the first line stays untouched.
    info.popup(maker.get(), QImage());
    EXPECT_EQ(info.InfoText->toPlainText(), "AAC+, 64 kbit/s\njazz kbit/s\nhttps://cafe.example/");
    // The other tests here compare labels with English words such as "Play".
    MyLang->changelang("en");
}

}  // namespace
