/*
 * Checks that a favourite's three traces stay in step: the catalogue row's InFavorites flag, the
 * copy in the controller's favourites list and the uid line in the favourites file. Copies and
 * lines are added at the end, while the view shows the newest on top. Row and copy refer to each
 * other by index, addrF for the copy and addrC for the row, so a removal has to renumber what
 * follows. Alpha, Beta and Gamma have the uids 10, 20 and 30.
 */
#include "CatalogueFixture.h"

#include <QFile>

namespace {

using List = LoaderView::List;

class FavouritesTest : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        loadStations(station(1, "Alpha") + "," + station(2, "Beta") + "," + station(3, "Gamma"));
    }

    // The state of a fresh start, for the next case of a table.
    void startOver() {
        controller.releaseFavouriteRows();
        // Emptied rather than deleted, since a missing file is an error the controller reports.
        writeFile(RConfig->Izbfile, "");
        loadStations(station(1, "Alpha") + "," + station(2, "Beta") + "," + station(3, "Gamma"));
        // Cleared after loading, so that only the calls of the next case are counted.
        view.calls.clear();
        messages.clear();
    }

    // What ticking a catalogue row's favourites box does.
    void tick(Tchannel& row) {
        // The flag changes before the controller is called, as with a real box. The second
        // argument asks for the uid to be appended to the file; with false the favourite is only
        // listed, as for lines already there.
        row.InFavorites = true;
        controller.addfavorites(row, true);
    }
    // What unticking a row's favourites box does (catalogue row or favourites copy).
    void untick(Tchannel& row) {
        row.InFavorites = false;
        controller.delfavorites(row);
    }
    // Finds the oldest copy of that name. It throws when there is none, which fails the test
    // instead of returning a reference to nothing.
    Tchannel& copyOf(const QString& name) {
        for (const auto& copy : controller.itemsFavChannel) {
            if (copy->name == name) {
                return *copy;
            }
        }
        throw std::runtime_error("no favourite " + name.toStdString());
    }
    QByteArray favouritesFile() const { return readFile(RConfig->Izbfile); }
};

}  // namespace

TEST_F(FavouritesTest, ShowsTheNewestFavouriteOnTopAndAppendsItsUidToTheFile) {
    tick(row(0));
    tick(row(1));

    EXPECT_EQ(view.names(List::Favourites), QStringList({"Beta", "Alpha"}));
    EXPECT_EQ(favouritesFile(), "10\r\n20\r\n");
    ASSERT_EQ(controller.itemsFavChannel.size(), 2u);
    // The vector runs oldest first, opposite to the view, so here copy i belongs to catalogue row
    // i.
    for (int i = 0; i < 2; ++i) {
        const Tchannel& copy = *controller.itemsFavChannel[static_cast<size_t>(i)];
        EXPECT_EQ(copy.item_type, pfavorites);
        EXPECT_TRUE(copy.InFavorites);
        EXPECT_EQ(copy.addrF, i);
        EXPECT_EQ(copy.addrC, i);
        EXPECT_EQ(row(i).addrF, i);
        EXPECT_EQ(copy.uid, row(i).uid);
        EXPECT_EQ(copy.stream, row(i).stream);
    }
    EXPECT_TRUE(view.favBordersShown);
    EXPECT_EQ(view.openUpdates, 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(FavouritesTest, UntickingEitherRowRemovesTheFavouriteFromBothListsAndTheFile) {
    const struct {
        const char* side;
        bool fromCopy;
    } cases[] = {{"catalogue row", false}, {"favourites copy", true}};
    for (const auto& c : cases) {
        startOver();
        for (int i = 0; i < 3; ++i) {
            tick(row(i));
        }
        Tchannel& copy = copyOf("Beta");
        // The copy is also the played row, so its removal has to clear that pointer or it would be
        // left dangling.
        controller.rows().played = &copy;

        untick(c.fromCopy ? copy : row(1));

        // The row whose box started the action is still there until the action returns.
        EXPECT_EQ(copy.name, "Beta") << c.side;
        EXPECT_FALSE(row(1).InFavorites) << c.side;
        EXPECT_EQ(view.names(List::Favourites), QStringList({"Gamma", "Alpha"})) << c.side;
        EXPECT_EQ(favouritesFile(), "10\r\n30\r\n") << c.side;
        // The copy after the removed one moved up, and its catalogue row follows it.
        EXPECT_EQ(copyOf("Gamma").addrF, 1) << c.side;
        EXPECT_EQ(row(2).addrF, 1) << c.side;
        EXPECT_EQ(row(0).addrF, 0) << c.side;
        // The catalogue row is redrawn only when the action began at the copy; otherwise its own
        // box already shows the change.
        EXPECT_EQ(view.callsStartingWith("refresh").contains("refresh Beta"), c.fromCopy) << c.side;
        EXPECT_EQ(controller.rows().played, nullptr) << c.side;
        EXPECT_EQ(view.openUpdates, 0) << c.side;
    }
}

TEST_F(FavouritesTest, RemovingAUidListedTwiceDeletesOnlyItsFirstLine) {
    writeFile(RConfig->Izbfile, "20\r\n10\r\n20\r\n");
    // Lists the rows in the order of the file's lines. With false the file stays as written, so it
    // keeps exactly three lines.
    for (Tchannel* station : {&row(1), &row(0), &row(1)}) {
        station->InFavorites = true;
        controller.addfavorites(*station, false);
    }
    ASSERT_EQ(view.names(List::Favourites), QStringList({"Beta", "Alpha", "Beta"}));

    untick(row(1));

    EXPECT_EQ(favouritesFile(), "10\r\n20\r\n");
    EXPECT_EQ(view.names(List::Favourites), QStringList({"Beta", "Alpha"}));
    // The remaining copy of the station is the one its catalogue row points at.
    EXPECT_EQ(row(1).addrF, 1);
    EXPECT_EQ(controller.itemsFavChannel[1]->name, "Beta");
}

// A line edited by hand or damaged must not make favourites impossible to remove: it stays in
// the file and is passed over.
TEST_F(FavouritesTest, ALineThatIsNotAUidIsKeptAndSkippedByARemoval) {
    // The bytes ff fe are not valid UTF-8, yet they are expected back unchanged, so a rewrite must
    // not send the lines through a lossy text conversion.
    writeFile(RConfig->Izbfile, "10\r\nabc\r\n\xff\xfe\r\n20\r\n");
    for (int i = 0; i < 2; ++i) {
        row(i).InFavorites = true;
        controller.addfavorites(row(i), false);
    }

    // Beta is the second copy but stands on the fourth line, so its line has to be found by uid
    // and not by the copy's position.
    untick(row(1));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(favouritesFile(), "10\r\nabc\r\n\xff\xfe\r\n");
    EXPECT_EQ(view.names(List::Favourites), QStringList({"Alpha"}));
    EXPECT_FALSE(row(1).InFavorites);

    untick(row(0));
    EXPECT_EQ(favouritesFile(), "abc\r\n\xff\xfe\r\n");
    EXPECT_TRUE(view.names(List::Favourites).isEmpty());
}

TEST_F(FavouritesTest, AMissingFavouritesFileIsReportedAndNothingIsStored) {
    const QString path = RConfig->Izbfile;
    // Stored while the file still exists, to have a favourite for the removal further down.
    tick(row(0));
    ASSERT_TRUE(QFile::remove(path));
    view.calls.clear();

    tick(row(1));
    EXPECT_EQ(messages, QStringList({"Not Found - " + path}));
    // The copy is listed all the same, but neither stored nor counted for the borders.
    EXPECT_EQ(view.names(List::Favourites), QStringList({"Beta", "Alpha"}));
    EXPECT_TRUE(view.callsStartingWith("showBorder").isEmpty());
    EXPECT_TRUE(view.callsStartingWith("hideBorder").isEmpty());

    messages.clear();
    untick(row(0));
    EXPECT_EQ(messages, QStringList({"File not Found - " + path}));
    // The removal stops at the missing file, so Alpha stays listed; list and file change together
    // or not at all.
    EXPECT_EQ(view.names(List::Favourites), QStringList({"Beta", "Alpha"}));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(FavouritesTest, ClearingUnticksEveryFavouriteAndEmptiesTheFileAndList) {
    for (int i = 0; i < 3; ++i) {
        tick(row(i));
    }
    ASSERT_TRUE(view.favBordersShown);

    controller.clearfavorites();

    EXPECT_EQ(favouritesFile(), "");
    EXPECT_TRUE(view.names(List::Favourites).isEmpty());
    EXPECT_TRUE(controller.itemsFavChannel.empty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(row(i).InFavorites);
    }
    // One redraw for each unticked catalogue row, in catalogue order rather than newest first.
    EXPECT_EQ(view.callsStartingWith("refresh"),
              QStringList({"refresh Alpha", "refresh Beta", "refresh Gamma"}));
    EXPECT_FALSE(view.favBordersShown);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(FavouritesTest, TheFavouritesFileKeepsItsEncodingAndMark) {
    // EF BB BF is the UTF-8 byte order mark. The literal is split because a hex escape takes in
    // every hex digit that follows: "\xBF10" would read as one oversized character.
    writeFile(RConfig->Izbfile,
              "\xEF\xBB\xBF"
              "10\r\n");
    row(0).InFavorites = true;
    controller.addfavorites(row(0), false);

    tick(row(2));
    EXPECT_EQ(favouritesFile(),
              "\xEF\xBB\xBF"
              "10\r\n30\r\n");
    // The removed line stands directly behind the mark, so the mark must neither spoil the match
    // of uid 10 nor vanish with the line.
    untick(row(0));
    EXPECT_EQ(favouritesFile(),
              "\xEF\xBB\xBF"
              "30\r\n");
}
