// The view controller on real list views: arrangements, filters, search, panels, next/previous
// and playback marks.
#include "tests/views/ViewFixture.h"

#include "platform/RegStore.h"
#include "tests/support/WaitFor.h"
#include "ui/lists/StationNameModel.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

#include <functional>
#include <set>

namespace {

// Exercises the view controller on real widgets: a test sets a control or a remembered index,
// calls the handler behind it and compares list contents, labels, stored settings or the addresses
// a recording player received. The catalogue, favourites and own stations each have a search text
// of their own, while the filter choices are stored per panel. Next and previous walk the list as
// it is shown, so filters decide what they can reach. Choices restored by switchchan reach the
// catalogue list only with the next FilterSearch. In expected lists "--" is a line and square
// brackets mark a header.
const QStringList kFullArrangement{"[Recommended]", "Delta", "Bravo",   "--",   "[All stations]",
                                   "Радио Ёлка",    "Alpha", "Charlie", "Echo", "--"};

// Starts each test with the catalogue loaded and no filter or search applied. A few tests build a
// second fixture beside this one when they need other stations.
class TViewTest : public testing::Test {
protected:
    void SetUp() override { f.load(); }

    void play(const QString& name) { f.view->Play(f.station(name)); }
    QString playedName() const {
        // Gives an empty name while nothing has been played, so a comparison fails cleanly instead
        // of following a null pointer.
        return f.controller.rows().played != nullptr ? f.controller.rows().played->name : QString();
    }

    ViewFixture f;
};

TEST_F(TViewTest, FullArrangementListsRecommendedInReverseAndOthersInCatalogueOrder) {
    // The catalogue has Bravo before Delta, and the recommended block shows them the other way
    // round. The remaining stations keep their catalogue order under the second header.
    EXPECT_EQ(f.mainNames(), kFullArrangement);
    // An empty search without filters must rebuild this same arrangement with its headers, not the
    // flat list that filters produce.
    EXPECT_TRUE(f.view->FilterSearch(QString()));
    EXPECT_EQ(f.mainNames(), kFullArrangement);
}

TEST_F(TViewTest, FiltersSelectStationsByEveryIdRuleAndKeepCatalogueOrder) {
    // Filtered lists have no headers: the recommended stations return to their catalogue places,
    // and one line stands above and one below. A row of -1 leaves that box untouched.
    const struct {
        const char* what;
        int genreRow, subRow, countryRow;
        QStringList expected;
    } cases[] = {
        // Genre rows: all, Jazz (2), Rock (1). A station with genres 1 and 2 is under both;
        // a station without genres is under every genre.
        {"genre Rock", 2, -1, -1, {"--", "Радио Ёлка", "Alpha", "Bravo", "Charlie", "--"}},
        {"genre Jazz", 1, -1, -1, {"--", "Bravo", "Charlie", "Delta", "Echo", "--"}},
        // Sub-genre rows after choosing all genres: all, bebop (11), indie (10). Stations without
        // sub-genres never pass; one with 10 and 11 passes both.
        {"sub-genre indie", 0, 2, -1, {"--", "Alpha", "Delta", "--"}},
        {"sub-genre bebop", 0, 1, -1, {"--", "Charlie", "Delta", "Echo", "--"}},
        // Countries: all, Austria (7), Germany (8).
        {"country Germany", 0, 0, 2, {"--", "Радио Ёлка", "Bravo", "Delta", "--"}},
        {"Jazz in Austria", 1, 0, 1, {"--", "Charlie", "Echo", "--"}},
        {"all rows", 0, 0, 0, kFullArrangement},
    };
    for (const auto& c : cases) {
        // The genre comes first because choosing it refills the sub-genre list, to which the next
        // row number refers. For "Jazz in Austria", Jazz leaves Bravo, Charlie, Delta and Echo,
        // and the country then drops the German Bravo and Delta.
        f.choose(f.controls.genre, c.genreRow);
        if (c.subRow >= 0) {
            f.choose(f.controls.subgenres, c.subRow);
        }
        if (c.countryRow >= 0) {
            f.choose(f.controls.countries, c.countryRow);
        }
        EXPECT_EQ(f.mainNames(), c.expected) << c.what;
        // Puts the country back to all, so that a following case which leaves that box alone is
        // not narrowed by this one.
        f.choose(f.controls.countries, 0);
    }
}

TEST_F(TViewTest, SearchIgnoresCaseAndDotsOfYoAndMatchesAnywhere) {
    const std::pair<const char*, QStringList> cases[] = {
        {"ЁЛКА", {"--", "Радио Ёлка", "--"}},
        {"елка", {"--", "Радио Ёлка", "--"}},  // "е" stands for "ё"
        {"радио", {"--", "Радио Ёлка", "--"}},
        {"LPH", {"--", "Alpha", "--"}},
        {"a", {"--", "Alpha", "Bravo", "Charlie", "Delta", "--"}},  // Latin "a" only
        {"а", {"--", "Радио Ёлка", "--"}},                          // Cyrillic "а" only
        {"", kFullArrangement},
    };
    for (const auto& [text, expected] : cases) {
        // The searches run one after another on the same view, so each must replace the one before
        // it instead of narrowing its result.
        EXPECT_TRUE(f.view->FilterSearch(QString::fromUtf8(text)));
        EXPECT_EQ(f.mainNames(), expected) << text;
    }
}

TEST_F(TViewTest, FilterWithoutMatchesLeavesTheListEmptyWithoutLines) {
    f.view->FilterSearch("nothing like it");
    // The catalogue drops even its border lines here, unlike the favourites list, which keeps two
    // border rows in its model and hides them.
    EXPECT_EQ(f.view->mainModel().count(), 0);
    f.choose(f.controls.subgenres, 2);  // indie
    // Echo matches by name but has bebop as its only sub-genre. Search and filters apply together,
    // so nothing is left.
    f.view->FilterSearch("Echo");
    EXPECT_EQ(f.view->mainModel().count(), 0);
}

// The line a station list shows in place of stations when the filters or the search leave none.
QString nothingFoundLine(const QListView* list) {
    const auto* line = list->viewport()->findChild<QLabel*>("nothingFound");
    // Asks whether the label itself was hidden, not whether it can be seen: a list on a panel that
    // is not in front has no visible children, yet its line still counts. A label that does not
    // exist gives the same empty text as a hidden one.
    return line != nullptr && !line->isHidden() ? line->text() : QString();
}

TEST_F(TViewTest, FiltersOrASearchThatLeaveNoStationSayNothingWasFoundInTheActiveLanguage) {
    f.addFavourite("Bravo");
    f.addOwn("1", "My Jazz");
    QListView* lists[] = {f.controls.MainList, f.controls.ListFavorit, f.controls.ListMy};
    for (const QListView* list : lists) {
        EXPECT_EQ(nothingFoundLine(list), "");
    }
    f.choose(f.controls.subgenres, 2);  // indie: Alpha and Delta
    f.view->FilterSearch("Echo");
    f.view->FilterSearchfav(QString());  // Bravo has no sub-genre
    // The three lists are emptied in different ways: the catalogue by filter and search together,
    // the favourites by the filter alone, the own stations by a name that does not match.
    f.view->MySearch("rock");
    for (const QListView* list : lists) {
        SCOPED_TRACE(list->objectName().toStdString());
        EXPECT_EQ(nothingFoundLine(list), "Nothing found");
    }
    // The lines are already showing, so the switch has to change their text in place, without
    // another search.
    f.lang->changelang("ru");
    for (const QListView* list : lists) {
        EXPECT_EQ(nothingFoundLine(list), QStringLiteral("Ничего не найдено"));
    }
    // A station found again, or no restriction left, takes the line away.
    f.view->FilterSearch("Alp");
    f.choose(f.controls.subgenres, 0);
    f.view->FilterSearchfav(QString());
    f.view->MySearch(QString());
    for (const QListView* list : lists) {
        SCOPED_TRACE(list->objectName().toStdString());
        EXPECT_EQ(nothingFoundLine(list), "");
    }
    // The line must come back in the language chosen meanwhile, not in the one the test began
    // with.
    f.view->FilterSearch("no such station");
    EXPECT_EQ(nothingFoundLine(f.controls.MainList), QStringLiteral("Ничего не найдено"));
    f.view->FilterSearch(QString());
    EXPECT_EQ(nothingFoundLine(f.controls.MainList), "");
}

TEST_F(TViewTest, FilteringIsIgnoredWhileFilterListsAreBeingSet) {
    // While this flag is off a search returns false and touches nothing. Without it, each box set
    // by the program would filter the lists with a half-restored choice.
    f.view->switchercb = false;
    EXPECT_FALSE(f.view->FilterSearch("Alpha"));
    EXPECT_FALSE(f.view->FilterSearchfav("Alpha"));
    EXPECT_EQ(f.mainNames(), kFullArrangement);
}

TEST_F(TViewTest, ChoosingAGenreShowsItsOwnSubGenresAndAllShowsEvery) {
    const auto subNames = [&] {
        QStringList names;
        for (const TMainFilter* row : f.view->subGenreModel().rows()) {
            names << row->name;
        }
        return names;
    };
    f.choose(f.controls.genre, 2);  // Rock
    EXPECT_EQ(subNames(), QStringList({"All subgenres", "indie"}));
    EXPECT_EQ(f.controls.fgenres->text(), "Rock");
    // The sub-genre list has been filled anew for Rock, so its label goes back to the "all" row.
    EXPECT_EQ(f.controls.fsubgenres->text(), "All subgenres");
    f.choose(f.controls.genre, 0);
    EXPECT_EQ(subNames(), QStringList({"All subgenres", "bebop", "indie"}));
}

TEST_F(TViewTest, FilterClicksAreRememberedPerPanelInTheSettings) {
    f.choose(f.controls.genre, 1);
    f.choose(f.controls.countries, 2);
    // The default of 99 is no row of these lists, so a key that was never written cannot pass for
    // a stored 0.
    EXPECT_EQ(RConfig->ReadInteger("idgm", 99), 1);
    EXPECT_EQ(RConfig->ReadInteger("idsgm", 99), 0);
    EXPECT_EQ(RConfig->ReadInteger("idcm", 99), 2);
    EXPECT_EQ(f.view->indexcouchan, 2);

    f.controls.BtnShowFavorites->setChecked(true);
    f.choose(f.controls.genre, 2);
    EXPECT_EQ(RConfig->ReadInteger("idgf", 99), 2);
    // Only the genre was clicked on this panel, yet the country is stored as well: a click saves
    // the rows the other boxes show, here still Germany. The catalogue's own genre key must keep
    // its 1.
    EXPECT_EQ(RConfig->ReadInteger("idcf", 99), 2);
    EXPECT_EQ(RConfig->ReadInteger("idgm", 99), 1);

    // Read back at the next start and applied to the catalogue list.
    TView restarted(f.controller);
    restarted.firststartfilters();
    EXPECT_EQ(restarted.indexgenchan, 1);
    EXPECT_EQ(restarted.indexcouchan, 2);
    EXPECT_EQ(restarted.indexgenfav, 2);
}

TEST_F(TViewTest, AFilterClickStoresTheChosenRowsWhateverTheSettingsHeldBefore) {
    // The view's remembered rows start at 0 while the settings may hold anything: a click must
    // leave the settings equal to the shown choice in every case.
    const struct {
        const char* what;
        std::function<void()> store;
    } cases[] = {
        {"nothing stored", [] {}},
        {"another row stored", [] { RConfig->WriteInteger("idcm", 5); }},
        {"the same rows stored as integers",
         [] {
             RConfig->WriteInteger("idgm", 0);
             RConfig->WriteInteger("idcm", 0);
         }},
        {"the rows stored as text", [] { RConfig->WriteString("idcm", "0"); }},
    };
    f.choose(f.controls.countries, 0);
    for (const auto& c : cases) {
        c.store();
        // Clicks the row the view already remembers. If the view skipped the write because its own
        // index had not changed, the 5 stored for the country would survive; the comparison has to
        // be with the settings.
        f.choose(f.controls.genre, 0);
        EXPECT_EQ(RConfig->ReadInteger("idgm", 99), 0) << c.what;
        EXPECT_EQ(RConfig->ReadInteger("idsgm", 99), 0) << c.what;
        EXPECT_EQ(RConfig->ReadInteger("idcm", 99), 0) << c.what;
    }
}

// After a load that restored no choice (an offline start, then "Refresh list") no filter row is
// chosen: a genre click must store the "all" rows the other boxes show, and a remembered choice
// of no row at all (stored that way before) comes back as the "all" row with its label.
TEST_F(TViewTest, FilterBoxesWithNoChosenRowAreRememberedAndRestoredAsTheirAllRows) {
    f.choose(f.controls.genre, 1);
    // The country box has no chosen row at this point, which must be stored as 0, the row its
    // label shows, and not as -1.
    EXPECT_EQ(RConfig->ReadInteger("idcm", 99), 0);
    EXPECT_EQ(f.view->indexcouchan, 0);
    const QStringList genreOne = f.mainNames();

    // Puts back the kind of value that has to be repaired on reading: -1 must turn into the "all"
    // row.
    RConfig->WriteInteger("idcm", -1);
    f.view->firststartfilters();
    EXPECT_EQ(f.view->indexcouchan, 0);
    f.view->switchchan();
    EXPECT_EQ(f.controls.fCountries->text(), "All countries");
    f.view->FilterSearch(QString());
    // The repaired country must not restrict anything, so the list equals the one the genre alone
    // gave before.
    EXPECT_EQ(f.mainNames(), genreOne);
}

TEST_F(TViewTest, AFilterClickThatChangesNoStoredRowLeavesTheSettingsFileAlone) {
    f.choose(f.controls.genre, 1);
    const QString file = platform::RegStore::forKey("Software\\Tunavox\\TVX").filePath();
    struct stat before {};
    // The first click must already have written the file, or there would be nothing to compare the
    // second click with.
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
    f.choose(f.controls.genre, 1);  // every file write replaces the file: a new inode
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(RConfig->ReadInteger("idgm", 99), 1);
}

TEST_F(TViewTest, SwitchchanRestoresTheRememberedChoiceWithoutFiltering) {
    f.view->indexgenchan = 2;  // Rock
    // Row 1 means indie only in the list for Rock; in the list of all sub-genres row 1 is bebop.
    // The genre therefore has to be restored before the sub-genre.
    f.view->indexsubchan = 1;  // its first sub-genre: indie
    f.view->indexcouchan = 1;  // Austria
    f.view->switchchan();
    // Must be on again afterwards, or the search further down would be ignored.
    EXPECT_TRUE(f.view->switchercb);
    EXPECT_EQ(f.controls.fgenres->text(), "Rock");
    EXPECT_EQ(f.controls.fsubgenres->text(), "indie");
    EXPECT_EQ(f.controls.fCountries->text(), "Austria");
    // Restoring sets boxes and labels only, so the list still shows everything until the next
    // search call applies the choice.
    EXPECT_EQ(f.mainNames(), kFullArrangement);
    f.view->FilterSearch(QString());
    // Rock leaves four stations, indie keeps Alpha alone of these, and Alpha is Austrian, so it
    // stays.
    EXPECT_EQ(f.mainNames(), QStringList({"--", "Alpha", "--"}));
}

TEST_F(TViewTest, ALanguageSwitchRetextsTheFilterLabelsThatShowTheAllRows) {
    f.view->indexgenchan = f.view->indexsubchan = f.view->indexcouchan = 0;
    f.view->switchchan();
    const std::pair<QString, QStringList> cases[] = {
        {"ru",
         {QStringLiteral("Все жанры"), QStringLiteral("Все поджанры"),
          QStringLiteral("Все страны")}},
        {"en", {"All genres", "All subgenres", "All countries"}},
    };
    for (const auto& [language, labels] : cases) {
        SCOPED_TRACE(language.toStdString());
        // The fixture starts in English and Russian comes first, so both rounds are a real change
        // of language.
        f.lang->changelang(language);
        EXPECT_EQ((QStringList{f.controls.fgenres->text(), f.controls.fsubgenres->text(),
                               f.controls.fCountries->text()}),
                  labels);
    }
    // A reload empties the filter lists down to their "all" rows, none of them chosen.
    for (const LoaderView::List list :
         {LoaderView::List::Genre, LoaderView::List::SubGenre, LoaderView::List::Country}) {
        f.view->clearList(list);
    }
    // The loop ended in English, so this is a change again, now with no row chosen in any filter
    // list. The labels must follow even so.
    f.lang->changelang("ru");
    EXPECT_EQ((QStringList{f.controls.fgenres->text(), f.controls.fsubgenres->text(),
                           f.controls.fCountries->text()}),
              cases[0].second);
}

// At start-up the settings window shows the remembered panel, which restores its filters, before
// the loader has handed the filter rows over (and while its thread may still be building them):
// the sub-genre list then holds its "all" row only, and after the load every sub-genre once.
TEST(TViewBeforeLoad, RestoringFiltersBeforeTheLoadListsNoSubGenreTheLoaderHasNotHandedOver) {
    ViewFixture f;
    f.view->switchchan();
    // Only the "all" row may be there: the loader has not handed over its sub-genres, so the view
    // must not take them from the controller's data.
    EXPECT_EQ(f.view->subGenreModel().count(), 1);
    f.load();
    // Restoring again after the load must fill the list afresh; adding to it would show a
    // sub-genre twice.
    f.view->switchchan();
    QStringList names;
    for (const TMainFilter* row : f.view->subGenreModel().rows()) {
        names << row->name;
    }
    EXPECT_EQ(names, QStringList({"All subgenres", "bebop", "indie"}));
}

TEST_F(TViewTest, AReloadShowsTheAllRowsInTheLabelsOfFiltersThatWereChosen) {
    f.choose(f.controls.genre, 2);  // Rock
    f.choose(f.controls.countries, 1);
    using List = LoaderView::List;
    for (const List list : {List::Genre, List::SubGenre, List::Country}) {
        // Clearing the lists and loading again is what a reload does to the view. The labels still
        // say Rock and Austria from the clicks and have to be set back.
        f.view->clearList(list);
    }
    f.load();
    EXPECT_EQ((QStringList{f.controls.fgenres->text(), f.controls.fsubgenres->text(),
                           f.controls.fCountries->text()}),
              (QStringList{"All genres", "All subgenres", "All countries"}));
}

TEST_F(TViewTest, PanelSwitchShowsThePageAndPanelBarAndStoresTheButton) {
    const struct {
        QAbstractButton* button;
        const char* name;
        int page, barPage, barHeight;
        bool clearFavourites;
    } cases[] = {
        {f.controls.BtnShowFavorites, "BtnShowFavorites", 1, 0, 85, true},
        {f.controls.BtnShowMy, "BtnShowMy", 2, 1, 200, false},
        {f.controls.BtnShowMain, "BtnShowMain", 0, 0, 50, false},
    };
    // The cases share one view, so each switch must also undo the one before: the button that
    // clears favourites appears in the first round and has to be gone in the second.
    for (const auto& c : cases) {
        // The handler is called by hand, so the button is put into the state a user's click would
        // have given it.
        c.button->setChecked(true);
        f.view->SwitchMainPanels(c.button);
        EXPECT_EQ(RConfig->ReadString("saveStateoPanel", ""), c.name);
        EXPECT_EQ(f.controls.ClientPanel->currentIndex(), c.page) << c.name;
        EXPECT_TRUE(f.controls.cfgpanel->isVisible()) << c.name;
        EXPECT_TRUE(f.controls.btnShowDopcfg->isChecked()) << c.name;
        EXPECT_EQ(f.controls.cfgpanelPages->currentIndex(), c.barPage) << c.name;
        EXPECT_EQ(f.controls.cfgpanel->height(), c.barHeight) << c.name;
        EXPECT_EQ(f.controls.btnclearfav->isVisible(), c.clearFavourites) << c.name;
    }
}

TEST_F(TViewTest, PanelBarStaysClosedWhenItsFlagIsOffAndTheButtonReopensIt) {
    f.controls.BtnShowFavorites->setChecked(true);
    f.view->SwitchMainPanels(f.controls.BtnShowFavorites);
    f.controls.btnShowDopcfg->setChecked(false);
    f.view->PanelBarClick();
    // The open or closed state is kept per panel, and index 1 is the favourites page.
    EXPECT_EQ(f.view->bmen[1], 0);
    EXPECT_FALSE(f.controls.cfgpanel->isVisible());
    // Entering the panel again must respect the stored flag; switching alone may not open the bar.
    f.view->SwitchMainPanels(f.controls.BtnShowFavorites);
    EXPECT_FALSE(f.controls.cfgpanel->isVisible());
    f.controls.btnShowDopcfg->setChecked(true);
    f.view->PanelBarClick();
    EXPECT_EQ(f.view->bmen[1], 1);
    EXPECT_TRUE(f.controls.cfgpanel->isVisible());
}

TEST_F(TViewTest, SearchIsRememberedPerPanelAndClearingResetsEveryPanel) {
    f.addFavourite("Bravo");
    f.addFavourite("Delta");
    f.addOwn("1", "My Jazz");
    f.addOwn("2", "Other");
    f.controls.BtnShowSearchNew->setChecked(true);
    f.view->SearchButtonClick();
    EXPECT_TRUE(f.controls.staticsearchpanel->isVisible());

    f.controls.EditSerch->setText("alp");
    f.view->EditSerchChanged();
    f.controls.BtnShowFavorites->setChecked(true);
    f.view->SwitchMainPanels(f.controls.BtnShowFavorites);
    // The box now belongs to the favourites, which have no search yet, so "alp" has to leave the
    // box while the catalogue stays filtered by it.
    EXPECT_EQ(f.controls.EditSerch->text(), "");
    f.controls.EditSerch->setText("del");
    f.view->EditSerchChanged();
    f.controls.BtnShowMy->setChecked(true);
    f.view->SwitchMainPanels(f.controls.BtnShowMy);
    f.controls.EditSerch->setText("JAZZ");
    f.view->EditSerchChanged();
    // The three searches hold at the same time, each in its own list, whichever panel is in front.
    EXPECT_EQ(f.names(f.view->favModel()), QStringList({"--", "Delta", "--"}));
    EXPECT_EQ(f.names(f.view->myModel()), QStringList({"--", "My Jazz", "--"}));
    EXPECT_EQ(f.mainNames(), QStringList({"--", "Alpha", "--"}));
    f.controls.BtnShowMain->setChecked(true);
    f.view->SwitchMainPanels(f.controls.BtnShowMain);
    // Coming back to a panel puts its own text into the box again.
    EXPECT_EQ(f.controls.EditSerch->text(), "alp");

    // Closing the search bar clears the texts of the panels that are not showing too; otherwise
    // their lists would stay filtered with no box to clear them.
    f.controls.BtnShowSearchNew->setChecked(false);
    f.view->SearchButtonClick();
    EXPECT_FALSE(f.controls.staticsearchpanel->isVisible());
    EXPECT_TRUE(f.view->searchM.isEmpty() && f.view->searchF.isEmpty() &&
                f.view->searchMI.isEmpty());
    EXPECT_EQ(f.mainNames(), kFullArrangement);
    EXPECT_EQ(f.names(f.view->favModel()), QStringList({"--", "Delta", "Bravo", "--"}));
    EXPECT_EQ(f.names(f.view->myModel()), QStringList({"--", "Other", "My Jazz", "--"}));
}

TEST_F(TViewTest, EveryEditOfTheSearchBoxRefiltersTypingPastingAndTheClearButton) {
    QLineEdit* box = f.controls.EditSerch;
    box->setClearButtonEnabled(true);
    f.controls.BtnShowSearchNew->setChecked(true);
    f.view->SearchButtonClick();
    // From here on the handler is not called by hand: the list follows only if the edits of the
    // box itself reach the view.
    QTest::keyClicks(box, "ech");
    EXPECT_EQ(f.mainNames(), QStringList({"--", "Echo", "--"}));

    auto* clearButton = box->findChild<QToolButton*>();  // the box's own clear button
    ASSERT_NE(clearButton, nullptr);
    // Clears the text through the button and not through the keyboard, so a view that listened to
    // key presses alone would miss it.
    clearButton->click();
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(f.mainNames(), kFullArrangement);

    QGuiApplication::clipboard()->setText(QStringLiteral("лка"));
    box->paste();
    EXPECT_EQ(f.mainNames(), QStringList({"--", "Радио Ёлка", "--"}));
    // Pasted text must also be remembered as the catalogue's search, or it would be lost on a
    // change of panel.
    EXPECT_EQ(f.view->searchM, "лка");
}

TEST_F(TViewTest, FavouriteBordersShowWithOneFavouriteAndHideWithNone) {
    // The border lines are the first and last row of the model, and hiding them is up to the list
    // view, so the model's count does not show it.
    const auto bordersShown = [&] {
        const int last = f.view->favModel().count() - 1;
        return !f.controls.ListFavorit->isRowHidden(0) &&
               !f.controls.ListFavorit->isRowHidden(last);
    };
    f.addFavourite("Echo");
    EXPECT_TRUE(f.view->FilterSearchfav(QString()));
    // One station and its two border lines.
    EXPECT_EQ(f.view->favModel().count(), 3);
    EXPECT_TRUE(bordersShown());
    f.view->FilterSearchfav("no such station");
    // The two lines stay in the model when no station is left and are merely hidden, so they can
    // show again without being rebuilt.
    EXPECT_EQ(f.view->favModel().count(), 2);
    EXPECT_FALSE(bordersShown());
    f.view->FilterSearchfav(QString());
    EXPECT_TRUE(bordersShown());
}

TEST_F(TViewTest, FavouritesShowNewestFirstAndFollowTheFilters) {
    f.addFavourite("Alpha");
    f.addFavourite("Echo");
    f.addFavourite("Bravo");
    f.view->FilterSearchfav(QString());
    EXPECT_EQ(f.names(f.view->favModel()), QStringList({"--", "Bravo", "Echo", "Alpha", "--"}));
    f.choose(f.controls.genre, 1);  // Jazz, on the catalogue panel
    // The favourites search applies the genre chosen on the catalogue panel as well. Alpha is Rock
    // only and drops out, while the order stays newest first.
    f.view->FilterSearchfav(QString());
    // Bravo (Rock and Jazz) is listed under Jazz as in the catalogue.
    EXPECT_EQ(f.names(f.view->favModel()), QStringList({"--", "Bravo", "Echo", "--"}));
}

TEST_F(TViewTest, NextAndPreviousWrapAroundAndNeverPlaySeparators) {
    // The steps below are predictable only with random mode off.
    RConfig->mRandom = false;
    const struct {
        const char* from;
        bool next;
        const char* to;
    } cases[] = {
        {"Echo", true, "Delta"},        // last station -> first recommended station
        {"Delta", false, "Echo"},       // first station -> last station under "All stations"
        {"Bravo", true, "Радио Ёлка"},  // over the line and the header
        {"Радио Ёлка", false, "Bravo"}, {"Alpha", true, "Charlie"},
    };
    for (const auto& c : cases) {
        play(QString::fromUtf8(c.from));
        c.next ? f.view->nextbtn() : f.view->prevbtn();
        EXPECT_EQ(playedName(), QString::fromUtf8(c.to)) << c.from;
        // Stepping moves the selection along with the played row.
        EXPECT_EQ(f.controller.rows().selected, f.controller.rows().played);
        // Shows that the step really started the stream, with the suffix of the chosen quality,
        // and did not merely move the marks.
        EXPECT_EQ(f.played.urls.back(), f.controller.rows().played->stream + "-hi");
    }
}

TEST_F(TViewTest, TheListScrollsToTheStationThatStartsPlaying) {
    std::string stations;
    for (int id = 1; id <= 60; ++id) {
        stations +=
            (id > 1 ? "," : "") + ViewFixture::station(id, "S" + std::to_string(id), 0, "", "", 7);
    }
    ViewFixture many(stations);
    many.load();
    QListView* list = many.controls.MainList;
    list->setMinimumHeight(200);
    const auto inView = [&](const QString& name) {
        const int row = many.view->mainModel().indexOf(many.station(name));
        // A row counts as in view when part of it lies inside the viewport, since scrolling may
        // leave it cut off at an edge.
        return list->viewport()->rect().intersects(list->visualRect(list->model()->index(row, 0)));
    };
    ASSERT_TRUE(waitFor([&] { return inView("S1"); }));
    // Makes sure the list is longer than its viewport; if all 60 rows fitted, the scrolling checks
    // below would prove nothing.
    ASSERT_FALSE(inView("S60"));
    RConfig->mRandom = false;
    many.view->Play(many.station("S1"));
    many.view->prevbtn();  // wraps to the last station, far below
    EXPECT_EQ(many.controller.rows().played->name, "S60");
    EXPECT_TRUE(inView("S60"));
    // S60 is the last station, so this wraps forwards and the list has to scroll all the way back
    // up.
    many.view->nextbtn();
    EXPECT_EQ(many.controller.rows().played->name, "S1");
    EXPECT_TRUE(inView("S1"));
}

TEST_F(TViewTest, WrapSearchEndsWhenTheWrapTargetIsASeparator) {
    ViewFixture plain(ViewFixture::station(1, "Alpha", 0, "", "", 7) + "," +
                      ViewFixture::station(2, "Bravo", 0, "", "", 7));
    plain.load();
    ASSERT_EQ(plain.mainNames(),
              QStringList({"[Recommended]", "--", "[All stations]", "Alpha", "Bravo", "--"}));
    plain.view->Play(plain.station("Bravo"));
    // Going on from Bravo meets the last line and then, from the top, a header, a line and another
    // header before Alpha. A single skip after the wrap would end on a separator.
    plain.view->nextbtn();
    EXPECT_EQ(plain.controller.rows().played->name, "Alpha");
    // The same way backwards: the three rows above Alpha and the line at the end are passed over
    // to reach Bravo.
    plain.view->prevbtn();
    EXPECT_EQ(plain.controller.rows().played->name, "Bravo");
}

TEST_F(TViewTest, RandomModeNeverPlaysSeparators) {
    RConfig->mRandom = true;
    play("Alpha");
    std::set<QString> seen;
    for (int k = 0; k < 200; ++k) {
        // Alternates the two buttons, since both must follow random mode.
        k % 2 == 0 ? f.view->nextbtn() : f.view->prevbtn();
        ASSERT_FALSE(TView::isSeparator(f.controller.rows().played));
        seen.insert(playedName());
    }
    // Every station can come up; the last row of the list (a line) never does.
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(TViewTest, NextAndPreviousNeedMoreThanFourCatalogueRowsOrTwoInTheOtherLists) {
    f.view->FilterSearch("ha");  // line, Alpha, Charlie, line
    // Two stations and two lines make four rows, and more than four are needed, so neither button
    // may do anything although another station is there.
    ASSERT_EQ(f.view->mainModel().count(), 4);
    play("Alpha");
    const std::size_t plays = f.played.urls.size();
    f.view->nextbtn();
    f.view->prevbtn();
    EXPECT_EQ(f.played.urls.size(), plays);
    EXPECT_EQ(playedName(), "Alpha");

    Tchannel* favourite = f.addFavourite("Echo");
    f.view->FilterSearchfav(QString());
    f.view->Play(favourite);
    f.view->FilterSearchfav("no such station");  // the two border rows are left
    f.view->nextbtn();
    // The one extra play is the favourite started above; the press of the next button has added
    // none, as two rows are not more than two.
    EXPECT_EQ(f.played.urls.size(), plays + 1);
    EXPECT_EQ(f.controller.rows().played, favourite);
}

TEST_F(TViewTest, PlayedRowFilteredOutStepsToTheFirstOrLastStation) {
    play("Delta");
    f.choose(f.controls.genre, 2);  // Rock: "Радио Ёлка", Alpha, Charlie
    f.view->nextbtn();
    EXPECT_EQ(playedName(), "Радио Ёлка");
    // Delta is played again because the step before moved on to another station. Being absent from
    // the filtered list, it gives no position to step from, so previous takes the last station.
    play("Delta");
    f.view->prevbtn();
    EXPECT_EQ(playedName(), "Charlie");
}

TEST_F(TViewTest, PlayAppendsTheChosenQualityToCatalogueAndFavouriteStreamsOnly) {
    Tchannel* favourite = f.addFavourite("Echo");
    TMychannel* own = f.addOwn("1", "Mine");
    const struct {
        int quality;
        TMainItem* row;
        QByteArray url;
    } cases[] = {
        {0, f.station("Alpha"), "http://127.0.0.1:8000/s1-hi"},
        {1, f.station("Alpha"), "http://127.0.0.1:8000/s1-med"},
        {2, favourite, "http://127.0.0.1:8000/s5-low"},
        {-1, f.station("Alpha"), "http://127.0.0.1:8000/s1"},
        {0, own, "http://127.0.0.1:8000/own"},
    };
    for (const auto& c : cases) {
        // Index 0 adds "-hi", 1 "-med" and 2 "-low"; -1, no quality chosen, leaves the address as
        // it is. An own station's address stays unchanged even at index 0.
        f.controls.ComboBoxQuality->setCurrentIndex(c.quality);
        f.view->Play(c.row);
        EXPECT_EQ(f.played.urls.back(), c.url);
        EXPECT_EQ(f.controller.rows().played, c.row);
        EXPECT_TRUE(c.row->Played);
        EXPECT_FALSE(f.controls.BtnPlay->isVisible());
        EXPECT_TRUE(f.controls.BtnPause->isVisible());
    }
}

TEST_F(TViewTest, PlayingMarkIsSharedByBothRowsOfAFavourite) {
    Tchannel* favourite = f.addFavourite("Bravo");
    Tchannel* catalogue = f.station("Bravo");
    play("Bravo");
    // The favourite is a row object of its own beside the catalogue's, so playing either has to
    // mark both.
    EXPECT_TRUE(catalogue->Played && favourite->Played);

    f.view->pause();
    EXPECT_EQ(f.played.pauses, 1);
    // Pausing takes the marks off, but the played row must be remembered, because Resume puts them
    // back on the same pair.
    EXPECT_FALSE(catalogue->Played || favourite->Played);
    EXPECT_TRUE(f.controls.BtnPlay->isVisible());

    f.view->Resume();
    EXPECT_EQ(f.played.resumes, 1);
    EXPECT_TRUE(catalogue->Played && favourite->Played);

    f.view->Play(f.station("Alpha"));
    EXPECT_FALSE(catalogue->Played || favourite->Played);
    // The same from the other side: starting the favourite marks the catalogue row and clears
    // Alpha.
    f.view->Play(favourite);
    EXPECT_TRUE(catalogue->Played && favourite->Played);
    EXPECT_FALSE(f.station("Alpha")->Played);
}

TEST_F(TViewTest, ResumeAfterStopStartsTheLastRowAgain) {
    play("Charlie");
    // The recording player now reports that no stream is active, so there is nothing to go on with
    // and Resume has to open the last station again.
    f.played.active = false;  // stopped or failed
    const std::size_t plays = f.played.urls.size();
    f.view->Resume();
    // Exactly one way may be taken: a new play, and no resume call beside it.
    EXPECT_EQ(f.played.resumes, 0);
    ASSERT_EQ(f.played.urls.size(), plays + 1);
    EXPECT_EQ(f.played.urls.back(), "http://127.0.0.1:8000/s3-hi");
    EXPECT_EQ(f.controller.rows().lastChannel, f.station("Charlie"));
}

TEST_F(TViewTest, LockingDuringALoadDisablesControlsAndHidesTheLists) {
    // Opened first, so that the lock has something to hide.
    f.controls.staticsearchpanel->show();
    f.view->startOff();
    EXPECT_FALSE(f.controls.BtnPlay->isEnabled());
    EXPECT_FALSE(f.controls.bgswitchpanel->isEnabled());
    EXPECT_FALSE(f.controls.MainList->isVisible());
    EXPECT_FALSE(f.controls.staticsearchpanel->isVisible());
    f.view->startOn();
    EXPECT_TRUE(f.controls.BtnPlay->isEnabled());
    EXPECT_TRUE(f.controls.btnUpdate->isEnabled());
    EXPECT_TRUE(f.controls.MainList->isVisible());
    // Unlocking does not bring the search panel back, although it was open before the load; the
    // station list does return.
    EXPECT_FALSE(f.controls.staticsearchpanel->isVisible());
    EXPECT_TRUE(f.controls.drows->isActive());
}

TEST_F(TViewTest, TitleGoesToBothLabelsAndFadesInHalfASecond) {
    f.view->SetTitle("Connecting");
    EXPECT_EQ(f.controls.labelTitle->text(), "Connecting");
    EXPECT_EQ(f.controls.labelTitle2->text(), "Connecting");
    f.view->opacititleOff();
    // Checked before use, since the animation is reached through a pointer that the fade has to
    // have set.
    ASSERT_TRUE(f.view->optitle);
    EXPECT_EQ(f.view->optitle->duration(), 500);
    EXPECT_EQ(f.view->optitle->endValue().toDouble(), 0.0);
    f.view->opacititleOn();
    EXPECT_EQ(f.view->optitle2->startValue().toDouble(), 0.0);
    EXPECT_EQ(f.view->optitle2->endValue().toDouble(), 1.0);
    // The fade-in must be running as soon as the call returns, not just prepared.
    EXPECT_EQ(f.view->optitle2->state(), QAbstractAnimation::Running);
}

TEST_F(TViewTest, ReloadEmptiesTheListsButKeepsTheFixedRows) {
    f.addFavourite("Alpha");
    f.addOwn("1", "Mine");
    using List = LoaderView::List;
    for (List list :
         {List::Main, List::Favourites, List::My, List::Genre, List::SubGenre, List::Country}) {
        f.view->clearList(list);
    }
    // The catalogue loses its lines and headers too, while favourites and own stations keep their
    // two border lines and each filter list its "all" row.
    EXPECT_EQ(f.view->rowCount(List::Main), 0);
    EXPECT_EQ(f.view->rowCount(List::Favourites), 2);
    EXPECT_EQ(f.view->rowCount(List::My), 2);
    EXPECT_EQ(f.view->rowCount(List::Genre), 1);
    EXPECT_EQ(f.view->genreModel().at(0)->name, "All genres");
}

// The alarm picker's list as the loader fills it: every name in catalogue order, told to the
// views in one step and without a reset, each entry sharing its row's text and standing for its
// station.
TEST_F(TViewTest, TheAlarmListTakesEveryNameInOneStepAndEmptiesOnReload) {
    using List = LoaderView::List;
    StationNameModel names;
    QListView list;
    list.setModel(&names);
    f.view->setAlarmList(&names);
    QSignalSpy resets(&names, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&names, &QAbstractItemModel::rowsInserted);
    f.view->beginUpdate(List::Alarm);
    for (const auto& row : f.controller.itemsChannel) {
        f.view->addAlarmEntry(row->name);
    }
    EXPECT_EQ(list.model()->rowCount(), 0);  // nothing shows before the batch ends
    f.view->endUpdate(List::Alarm);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserts.count(), 1);
    ASSERT_EQ(f.view->rowCount(List::Alarm), 6);
    for (int k = 0; k < 6; ++k) {
        const QString& name = f.controller.itemsChannel[static_cast<std::size_t>(k)]->name;
        EXPECT_EQ(list.model()->index(k, 0).data().toString(), name);
        // Comparing the data pointers shows that the entry shares the text of its catalogue row
        // instead of holding a copy.
        EXPECT_EQ(names.name(k).constData(), name.constData());
        // An entry's position is also its station number, which is why the names have to be added
        // in catalogue order.
        EXPECT_EQ(names.station(k), k);
    }
    // A position past the end stands for no station.
    EXPECT_EQ(names.station(6), -1);
    f.view->beginUpdate(List::Alarm);  // a batch that adds nothing tells the views nothing
    f.view->endUpdate(List::Alarm);
    f.view->addAlarmEntry(QStringLiteral("Late"));  // outside a batch: shown at once
    // Two and not three: the first batch and the late entry each told the views once, the empty
    // batch not at all.
    EXPECT_EQ(inserts.count(), 2);
    EXPECT_EQ(resets.count(), 0);
    // The late entry became the seventh, so the position that gave -1 before now answers with 6.
    EXPECT_EQ(names.station(6), 6);
    f.view->clearList(List::Alarm);
    EXPECT_EQ(f.view->rowCount(List::Alarm), 0);
    EXPECT_EQ(list.model()->rowCount(), 0);
}

}  // namespace
