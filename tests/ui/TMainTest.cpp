/*
 * Builds the main window alone over a settings store and checks what it reads at creation and what
 * it writes back at close and at destruction. A test puts its values in the store first, then
 * calls open(), works the window through its named parts and reads the store again. The order
 * matters: the window takes its settings while it is being built, a close writes the last played
 * station, and destruction writes geometry, panel flags and the other settings.
 */
#include "ui/mainwindow/TMain.h"

#include "core/ProcessState.h"
#include "core/TRConfig.h"
#include "platform/RegStore.h"
#include "tests/support/FindPart.h"
#include "tests/support/TempHome.h"
#include "ui/style/ShippedTheme.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

#include <memory>
#include <optional>

namespace {

class TMainTest : public ::testing::Test {
protected:
    // Members are destroyed only after this body has run, so the window is dropped here by hand;
    // otherwise it would save its state with RConfig already null.
    ~TMainTest() override {
        window.reset();
        RConfig = nullptr;
    }

    // Needs no window alive: the first line frees the previous TRConfig, which an older window
    // would still reach through RConfig. RConfig is set before the window is built because the
    // window reads it.
    void open() {
        config = std::make_unique<TRConfig>();
        RConfig = config.get();
        window = std::make_unique<TMain>(theme.manager());
    }
    // Program end: the window's destruction writes its state and saves every setting.
    void destroy() { window.reset(); }

    // -999 stands for a value that is absent or not an integer. No test expects it, so a missing
    // entry cannot pass as 0 or -1.
    int stored(const char* name) const { return store.readInteger(name).value_or(-999); }
    QString storedText(const char* name) const {
        return store.readText(name).value_or("<missing>");
    }

    // Declaration order is construction order: the temporary home exists before the store is
    // opened, and the theme before the window that uses its manager.
    TempHome home;
    platform::RegStore store = platform::RegStore::forKey("Software\\Tunavox\\TVX");
    std::unique_ptr<TRConfig> config;
    ShippedTheme theme;
    std::unique_ptr<TMain> window;
};

struct HeightCase {
    int storedHeight;
    int minimi;
    int expectedHeight;
    bool collapsed;
    int rememberedFullHeight;
};

// The minimum applies before the height is remembered: a stored 300 with compact mode on opens at
// 135, yet keeps 450 as the height to expand to.
TEST_F(TMainTest, StartHeightIsAtLeast450AndCompactModeStartsAt135RememberingTheFullHeight) {
    const HeightCase cases[] = {
        {300, 0, 450, false, 0},
        {620, 0, 620, false, 0},
        {620, 1, 135, true, 620},
        {300, 1, 135, true, 450},
    };
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "hheight " << c.storedHeight << " minimi " << c.minimi);
        store.writeInteger("hheight", c.storedHeight);
        store.writeInteger("minimi", c.minimi);
        open();
        EXPECT_EQ(window->height(), c.expectedHeight);
        EXPECT_EQ(window->width(), 452);
        EXPECT_EQ(window->isCollapsed(), c.collapsed);
        EXPECT_EQ(part<QFrame>(*window, "BtnResize")->isHidden(), c.collapsed);
        // An expanded window has no remembered height to compare; the 0 in those rows is only a
        // filler.
        if (c.collapsed) {
            EXPECT_EQ(window->mainStateMinimize(), c.rememberedFullHeight);
        }
        // Destruction writes "hheight" and "minimi", so it has to happen before the next case
        // stores its own values.
        window.reset();
    }
}

TEST_F(TMainTest, DamagedCompactModeValueIsIgnoredAndTheWindowOpensExpanded) {
    store.writeText("minimi", "one");
    open();
    EXPECT_FALSE(window->isCollapsed());
    EXPECT_EQ(window->height(), 450);
}

// The window opens at 135, so the 700 after the click can only come from the full height
// remembered at the start.
TEST_F(TMainTest, ExpandingACollapsedWindowRestoresItsFullHeight) {
    store.writeInteger("hheight", 700);
    store.writeInteger("minimi", 1);
    open();
    part<QPushButton>(*window, "BtnMinimize")->click();
    EXPECT_FALSE(window->isCollapsed());
    EXPECT_EQ(window->height(), 700);
    EXPECT_FALSE(part<QFrame>(*window, "BtnResize")->isHidden());
}

TEST_F(TMainTest, FirstRunCentresTheWindowAndStoresPositionModeZero) {
    open();
    const QRect available = window->screen()->availableGeometry();
    EXPECT_EQ(window->geometry().center().x(), available.center().x());
    // Halving whole pixels may round differently for the screen and the window, hence the one
    // pixel of tolerance.
    EXPECT_NEAR(window->geometry().center().y(), available.center().y(), 1);
    const QPoint placed = window->pos();
    destroy();
    EXPECT_EQ(stored("pozit"), 0);
    EXPECT_EQ(stored("lleft"), placed.x());
    EXPECT_EQ(stored("ttop"), placed.y());
}

// A stored "pozit" of 0 makes the window use the saved place; with no such entry it centres
// itself, as on a first run.
TEST_F(TMainTest, LaterRunsPlaceTheWindowAtTheStoredLeftAndTop) {
    store.writeInteger("pozit", 0);
    store.writeInteger("lleft", 40);
    store.writeInteger("ttop", 30);
    open();
    EXPECT_EQ(window->pos(), QPoint(40, 30));
}

struct StoredPlaceCase {
    const char* what;
    int left, top, height, minimi;
};

// Positions and heights stored on a larger desktop (another scale, a monitor since unplugged, a
// higher resolution) bring the window back wholly inside the screen it has now; a collapsed
// window expands to a height that fits too.
TEST_F(TMainTest, StoredPlaceOutsideThePresentScreenIsFittedIntoItsWorkArea) {
    // For example, top -1400 with height 500 ends at -900, wholly above a screen that starts at 0.
    const StoredPlaceCase cases[] = {
        {"scale doubled since", 1148, 750, 1600, 0},
        {"monitor gone at the right", 3000, 200, 500, 0},
        {"monitor gone above", 100, -1400, 500, 0},
        {"resolution lowered, collapsed", 1148, 750, 1600, 1},
    };
    for (const StoredPlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        store.writeInteger("pozit", 0);
        store.writeInteger("lleft", c.left);
        store.writeInteger("ttop", c.top);
        store.writeInteger("hheight", c.height);
        store.writeInteger("minimi", c.minimi);
        open();
        const QRect available = window->screen()->availableGeometry();
        EXPECT_TRUE(available.contains(window->geometry()))
            << window->geometry().x() << "," << window->geometry().y() << " "
            << window->geometry().width() << "x" << window->geometry().height();
        // At 135 high a collapsed window may fit where its full height would not, so the expanded
        // geometry is checked separately.
        if (c.minimi == 1) {
            part<QPushButton>(*window, "BtnMinimize")->click();
            EXPECT_TRUE(available.contains(window->geometry()));
        }
        window.reset();
    }
}

TEST_F(TMainTest, CreationClearsLogosLoadedAndRestoresPinAndVolume) {
    // Set to true first, so that false afterwards can only come from creating the window.
    logosLoaded = true;
    store.writeInteger("zakr", 1);
    store.writeInteger("vvol", 35);
    open();
    EXPECT_FALSE(logosLoaded);
    EXPECT_TRUE(part<QPushButton>(*window, "BtnFasten")->isChecked());
    EXPECT_EQ(part<QSlider>(*window, "VolumeSlide")->value(), 35);
}

struct LastPlayedCase {
    const char* what;
    std::optional<PlayedInfo> played;
    int lastplayid;
    QString lastplayidmy;
    int istype;
};

// The number is written for all three known kinds, the text only for an own station: the catalogue
// row carries "ignored", yet "old" stays. Nothing played and an unknown kind both give -1 and an
// empty text and leave "istype" alone.
TEST_F(TMainTest, ClosingWritesTheLastPlayedStation) {
    // "istype" 1 and "lastplayidmy" "old" show which values a close leaves alone.
    const LastPlayedCase cases[] = {
        {"nothing played", std::nullopt, -1, "", 1},
        {"catalogue row", PlayedInfo{pmain, 7, "ignored"}, 7, "old", 0},
        {"favourites row", PlayedInfo{pfavorites, 9, ""}, 9, "old", 1},
        {"own station", PlayedInfo{pmy, 0, "a1b2"}, 0, "a1b2", 2},
        {"row of another kind", PlayedInfo{plocal, 5, "x"}, -1, "", 1},
    };
    open();
    for (const LastPlayedCase& c : cases) {
        SCOPED_TRACE(c.what);
        store.writeInteger("istype", 1);
        store.writeText("lastplayidmy", "old");
        window->setPlayedSource([&] { return c.played; });
        // One window serves all the cases; closing only hides it, so it is shown again each round.
        window->show();
        window->close();
        EXPECT_EQ(stored("lastplayid"), c.lastplayid);
        EXPECT_EQ(storedText("lastplayidmy"), c.lastplayidmy);
        EXPECT_EQ(stored("istype"), c.istype);
    }
}

// Must match the "nothing played" case above: "istype" keeps its 2.
TEST_F(TMainTest, ClosingWithoutAPlayedSourceCountsAsNothingPlayed) {
    store.writeInteger("istype", 2);
    open();
    window->close();
    EXPECT_EQ(stored("lastplayid"), -1);
    EXPECT_EQ(storedText("lastplayidmy"), "");
    EXPECT_EQ(stored("istype"), 2);
}

TEST_F(TMainTest, DestructionWritesPanelFlagsCompactModeGeometryAndEverySetting) {
    store.writeInteger("bmen1", 0);
    store.writeInteger("bmen3", 1);
    store.writeInteger("pozit", 0);
    store.writeInteger("lleft", 15);
    store.writeInteger("ttop", 25);
    store.writeInteger("hheight", 640);
    open();
    part<QSlider>(*window, "VolumeSlide")->setValue(42);
    part<QPushButton>(*window, "BtnFasten")->click();
    part<QPushButton>(*window, "BtnMinimize")->click();
    // No close comes first, so the values below are written by destruction alone.
    destroy();
    EXPECT_EQ(stored("bmen1"), 0);
    // "bmen2" and "bmen4" were not stored beforehand; their 1 is the default being written out.
    EXPECT_EQ(stored("bmen2"), 1);
    EXPECT_EQ(stored("bmen3"), 1);
    EXPECT_EQ(stored("bmen4"), 1);
    EXPECT_EQ(stored("minimi"), 1);
    EXPECT_EQ(stored("hheight"), 135);  // the next start raises it to 450
    EXPECT_EQ(stored("lleft"), 15);
    EXPECT_EQ(stored("ttop"), 25);
    EXPECT_EQ(stored("vvol"), 42);
    EXPECT_EQ(stored("zakr"), 1);
    EXPECT_EQ(storedText("lang"), "ru");  // SaveConfiguration wrote the untouched settings too
}

// Qt counts a minimised window as visible, so isMinimized() is the telling check in the first half
// and isVisible() in the second.
TEST_F(TMainTest, RaiseRequestBringsAMinimisedOrHiddenWindowBack) {
    open();
    window->showMinimized();
    window->bringToFront();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());

    window->hide();
    window->bringToFront();
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
