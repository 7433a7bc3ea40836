// The main window's keyboard shortcuts and its hiding into the tray, with the real window on the
// offscreen platform: keys are released as the window system delivers them (to the focused
// control, then up to the window), so typing in the search box is really typing.
#include "ui/mainwindow/MainShortcuts.h"

#include "catalogue/CatalogueBuilder.h"
#include "catalogue/CatalogueDocument.h"
#include "catalogue/LoaderView.h"
#include "catalogue/TController.h"

#include "tests/support/FindPart.h"
#include "tests/support/WaitFor.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/desktop/TrayIcon.h"
#include "ui/dialogs/THotKeys.h"
#include "ui/lists/TView.h"
#include "ui/mainwindow/LiveControl.h"
#include "ui/mainwindow/TMain.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTest>

#include <memory>

namespace {

QByteArray station(int id, const char* name) {
    // The first arg() fills every %1 with the id, and the second then fills %2, the lowest place
    // left. The name goes into the JSON unescaped, so it must hold no quotes or backslashes.
    return QStringLiteral(R"({"id": %1, "uid": %1, "recomended": 0, "name": "%2", "descr": "",
        "stream": "http://127.0.0.1:1/s%1", "logo": "", "created": "", "country_id": 1,
        "genres_ids": [], "subgenres_ids": []})")
        .arg(id)
        .arg(QString::fromUtf8(name))
        .toUtf8();
}

class MainShortcutsTest : public MainWindowFixture {
protected:
    MainShortcutsTest() : MainWindowFixture("en") {
        // The window comes first, as the shortcut list and the shortcuts are both built on it. The
        // F1 callback reads hotKeys when it runs, not when it is made.
        openWindow();
        hotKeys = new THotKeys(&theme.manager(), window.get());
        new MainShortcuts(*window, [this] { hotKeys->showCentred(); });
        window->show();
        window->activateWindow();
        // An EXPECT because a constructor cannot leave through an ASSERT. The window must be
        // active, or setFocus() in the helpers would not give a control the keyboard.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Types into the search box, which then has the focus, as the user does.
    void focusSearch() {
        part<QLineEdit>(*window, "EditSerch")->setFocus();
        // Waits for the window's own answer about typing, not just for the focus call to return. A
        // failed ASSERT leaves this helper alone; the test that called it goes on.
        ASSERT_TRUE(waitFor([this] { return window->typingInField(); }, 5000));
    }
    void focusList() {
        part<QListView>(*window, "MainList")->setFocus();
        // The same question with the opposite answer, so a key sent next cannot still count as
        // typed into the search box.
        ASSERT_TRUE(waitFor([this] { return !window->typingInField(); }, 5000));
    }
    // The stream plays: the player bar shows Pause instead of Play.
    void showPlaying() {
        // No stream is started. The tests swap the two buttons by hand, and which of them shows
        // decides whether Space clicks Pause or Play.
        part<QPushButton>(*window, "BtnPlay")->hide();
        part<QPushButton>(*window, "BtnPause")->show();
    }
    THotKeys* hotKeys = nullptr;
};

TEST_F(MainShortcutsTest, SpaceTypedInTheSearchBoxIsTextWhileF2AndF3StillSwitchStations) {
    showPlaying();
    // The spies count clicks on the buttons, so a shortcut passes by pressing the same control
    // that the mouse would, not by reaching the player in some other way.
    QSignalSpy pauses(part<QPushButton>(*window, "BtnPause"), &QPushButton::clicked);
    QSignalSpy previous(part<QPushButton>(*window, "btnprev"), &QPushButton::clicked);
    QSignalSpy next(part<QPushButton>(*window, "btnnext"), &QPushButton::clicked);
    focusSearch();
    QTest::keyClicks(part<QLineEdit>(*window, "EditSerch"), "a b");
    // The space must arrive in the text and not be swallowed on the way; the pause count alone
    // would not show that.
    EXPECT_EQ(part<QLineEdit>(*window, "EditSerch")->text(), "a b");
    EXPECT_EQ(pauses.count(), 0);
    QTest::keyClick(part<QLineEdit>(*window, "EditSerch"), Qt::Key_F2);
    QTest::keyClick(part<QLineEdit>(*window, "EditSerch"), Qt::Key_F3);
    EXPECT_EQ(previous.count(), 1);
    EXPECT_EQ(next.count(), 1);

    // The same key with the focus elsewhere: without this step the zero above could also mean that
    // Space never works.
    focusList();
    QTest::keyClick(part<QListView>(*window, "MainList"), Qt::Key_Space);
    EXPECT_EQ(pauses.count(), 1) << "outside the text fields Space pauses";
}

TEST_F(MainShortcutsTest, SpacePlaysWhenThePlayButtonShows) {
    // showPlaying() is not called here, so the bar is as the window opens, with Play showing.
    QSignalSpy plays(part<QPushButton>(*window, "BtnPlay"), &QPushButton::clicked);
    QSignalSpy pauses(part<QPushButton>(*window, "BtnPause"), &QPushButton::clicked);
    focusList();
    QTest::keyClick(part<QListView>(*window, "MainList"), Qt::Key_Space);
    EXPECT_EQ(plays.count(), 1);
    EXPECT_EQ(pauses.count(), 0);
}

TEST_F(MainShortcutsTest, LowerCaseVMutesAndUnmutesButCapsLockVDoesNothing) {
    // A level other than 0 and full, so that the return to 60 after unmuting can only be the
    // remembered value.
    part<QSlider>(*window, "VolumeSlide")->setValue(60);
    focusList();
    // Given as a character, the key keeps its letter case as the typed text. 'V' and 'v' are the
    // same key without Shift and differ in that text alone, which is what the shortcut must tell
    // apart.
    QTest::keyClick(part<QListView>(*window, "MainList"),
                    'V');  // Caps Lock on: the typed character is "V"
    EXPECT_EQ(part<QSlider>(*window, "VolumeSlide")->value(), 60);
    EXPECT_FALSE(part<QPushButton>(*window, "BtnVolume")->isHidden());

    QTest::keyClick(part<QListView>(*window, "MainList"), 'v');
    // Muting moves the slider to 0 and hides BtnVolume; the second press brings back both the
    // button and the former level.
    EXPECT_EQ(part<QSlider>(*window, "VolumeSlide")->value(), 0);
    EXPECT_TRUE(part<QPushButton>(*window, "BtnVolume")->isHidden());
    QTest::keyClick(part<QListView>(*window, "MainList"), 'v');
    EXPECT_EQ(part<QSlider>(*window, "VolumeSlide")->value(), 60);
    EXPECT_FALSE(part<QPushButton>(*window, "BtnVolume")->isHidden());
}

TEST_F(MainShortcutsTest, UpAndDownMoveTheVolumeByFiveButNotWhileTyping) {
    part<QSlider>(*window, "VolumeSlide")->setValue(50);
    focusList();
    QTest::keyClick(part<QListView>(*window, "MainList"), Qt::Key_Up);
    EXPECT_EQ(part<QSlider>(*window, "VolumeSlide")->value(), 55);
    QTest::keyClick(part<QListView>(*window, "MainList"), Qt::Key_Down);
    QTest::keyClick(part<QListView>(*window, "MainList"), Qt::Key_Down);
    // One step up and two down: 50, 55, 50, 45.
    EXPECT_EQ(part<QSlider>(*window, "VolumeSlide")->value(), 45);
    focusSearch();
    QTest::keyClick(part<QLineEdit>(*window, "EditSerch"), Qt::Key_Up);
    // The volume stays at 45 because the key now belongs to the search box.
    EXPECT_EQ(part<QSlider>(*window, "VolumeSlide")->value(), 45);
}

// L goes back to live by the LIVE button, which shows only while the sound is behind live.
TEST_F(MainShortcutsTest, LPressesTheLiveButtonWhileItShowsButNotWhileTyping) {
    QSignalSpy lives(part<QPushButton>(*window, "btnLive"), &QPushButton::clicked);
    focusList();
    QTest::keyClick(part<QListView>(*window, "MainList"), Qt::Key_L);
    EXPECT_EQ(lives.count(), 0) << "live already: no button";
    // Makes the button show directly, without a stream that has fallen behind. The key and the
    // focus are the same as before, so the button is the one thing that differs.
    window->findChild<LiveControl*>("liveControl")->showBehind(30000);
    QTest::keyClick(part<QListView>(*window, "MainList"), Qt::Key_L);
    EXPECT_EQ(lives.count(), 1);
    // The button still shows here, so the unchanged count is due to the typing alone.
    focusSearch();
    QTest::keyClick(part<QLineEdit>(*window, "EditSerch"), Qt::Key_L);
    EXPECT_EQ(lives.count(), 1) << "typed, not a command";
}

TEST_F(MainShortcutsTest, CtrlFSwitchesToTheFavouritesPanelWithItsTitle) {
    // Without this starting point, the index 1 below could have been there before the key was
    // pressed.
    ASSERT_EQ(part<QStackedWidget>(*window, "ClientPanel")->currentIndex(), 0);
    focusList();
    QTest::keyClick(part<QListView>(*window, "MainList"), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(part<QPushButton>(*window, "BtnShowFavorites")->isChecked());
    EXPECT_FALSE(part<QPushButton>(*window, "BtnShowMain")->isChecked());
    EXPECT_EQ(part<QStackedWidget>(*window, "ClientPanel")->currentIndex(), 1);
    EXPECT_EQ(part<QLabel>(*window, "swTitle")->text(), gs("mainpanel2"));
    // The default is empty, so the comparison fails if the switch did not store the chosen
    // button's name in the settings.
    EXPECT_EQ(config.ReadString("saveStateoPanel", {}), "BtnShowFavorites");
}

TEST_F(MainShortcutsTest, CtrlPOpensTheSettingsAndF1TheShortcutListWhichNamesEveryKey) {
    QSignalSpy settings(part<QPushButton>(*window, "btnshowconfig"), &QPushButton::clicked);
    // Both keys go to the search box: Ctrl+P must be ignored there, while F1 must work even during
    // typing.
    focusSearch();
    QTest::keyClick(part<QLineEdit>(*window, "EditSerch"), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(settings.count(), 0) << "Ctrl+P is off while typing";
    QTest::keyClick(part<QLineEdit>(*window, "EditSerch"), Qt::Key_F1);
    EXPECT_TRUE(hotKeys->isVisible());
    // The labels are compared with the language's own entries, not with fixed words, so a changed
    // translation does not break the test but a label filled from the wrong key does.
    EXPECT_EQ(hotKeys->lTitle->text(), gs("hk_lhotkey"));
    EXPECT_EQ(hotKeys->lplaypause->text(), gs("hk_playpause"));
    EXPECT_EQ(hotKeys->hlnext->text(), gs("btnnext"));
    EXPECT_EQ(hotKeys->lback->text(), gs("hk_back15"));
    EXPECT_EQ(hotKeys->lforward->text(), gs("hk_fwd15"));
    EXPECT_EQ(hotKeys->llive->text(), gs("h_live"));
    // Closed before the next step, since the open list holds the keyboard and the main window's
    // list needs it back.
    hotKeys->close();

    focusList();
    QTest::keyClick(part<QListView>(*window, "MainList"), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(settings.count(), 1);
}

// The list opened with F1 takes the keyboard, and Escape closes it again.
TEST_F(MainShortcutsTest, TheShortcutListOpenedWithF1ClosesOnEscape) {
    focusList();
    QTest::keyClick(part<QListView>(*window, "MainList"), Qt::Key_F1);
    ASSERT_TRUE(hotKeys->isVisible());
    // Visible is not yet active: Escape is sent once the list really is the active window.
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == hotKeys; }));
    // Qt sends keys to the focused control, or to the window itself when no control in it has the
    // focus. The test does the same.
    QWidget* keyboard =
        QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : hotKeys;
    QTest::keyClick(keyboard, Qt::Key_Escape);
    EXPECT_FALSE(hotKeys->isVisible());
}

TEST_F(MainShortcutsTest, ACtrlChordCountsWhenCtrlIsLetGoBeforeTheLetter) {
    QSignalSpy settings(part<QPushButton>(*window, "btnshowconfig"), &QPushButton::clicked);
    focusList();
    // The release carries no Ctrl, so the chord can be recognised only by what was held at the
    // press.
    QTest::keyPress(part<QListView>(*window, "MainList"), Qt::Key_P, Qt::ControlModifier);
    QTest::keyRelease(part<QListView>(*window, "MainList"), Qt::Key_P, Qt::NoModifier);
    EXPECT_EQ(settings.count(), 1);
    // The chord ends with its release: a plain "p" afterwards is no shortcut.
    QTest::keyClick(part<QListView>(*window, "MainList"), Qt::Key_P);
    EXPECT_EQ(settings.count(), 1);
}

TEST_F(MainShortcutsTest, SpaceAndVOnTheListActWithoutJumpingToAStationNamedLikeThem) {
    // Hides the fixture's controller of the same name within this test. The rows shown in the
    // fixture's view belong to this local one, which is gone when the test ends.
    TController controller;
    // " River" begins with a space and "vinyl" with a v. A list view answers typed characters by
    // jumping to an item that begins with them, so both keys have a station to jump to if they get
    // through.
    const QByteArray catalogue =
        R"({"genres": [], "subgenres": [], "countries": [], "genres_subgenres": {},
            "stations": [)" +
        station(1, "Alpha") + "," + station(2, " River") + "," + station(3, "vinyl") + "]}";
    controller.jsonChannel = CatalogueDocument::parse(catalogue.toStdString());
    // Builds the rows from the parsed document, so it must come after the parse and before the
    // loop that hands them to the view.
    CatalogueBuilder(controller).buildAll();
    view->beginUpdate(LoaderView::List::Main);
    for (const auto& row : controller.itemsChannel) {
        view->AddMain(row.get());
    }
    view->endUpdate(LoaderView::List::Main);
    focusList();
    const QModelIndex alpha = part<QListView>(*window, "MainList")->model()->index(0, 0);
    // Confirms which station stands in row 0, as the final check compares the current row with
    // this index.
    ASSERT_EQ(alpha.data().toString(), "Alpha");
    part<QListView>(*window, "MainList")->setCurrentIndex(alpha);
    showPlaying();
    QSignalSpy pauses(part<QPushButton>(*window, "BtnPause"), &QPushButton::clicked);

    QTest::keyClick(part<QListView>(*window, "MainList"), Qt::Key_Space, Qt::NoModifier);
    // Qt::Key_V without a modifier is sent as a lower-case "v", the form that mutes.
    QTest::keyClick(part<QListView>(*window, "MainList"), Qt::Key_V, Qt::NoModifier);
    EXPECT_EQ(pauses.count(), 1);
    EXPECT_TRUE(part<QPushButton>(*window, "BtnVolume")->isHidden()) << "muted";
    // Both keys have acted by now, and the selection has still not moved from Alpha.
    EXPECT_EQ(part<QListView>(*window, "MainList")->currentIndex(), alpha);
    view->clearList(LoaderView::List::Main);  // the rows are the controller's
}

// This platform has no notification area, like a desktop without one: hiding to the tray then
// minimises, so the window can always be found again.
TEST_F(MainShortcutsTest, MinimiseWithoutANotificationAreaOrWithTheTraySettingOffMinimises) {
    // The test means something only on a platform without a tray, so it stops at once where there
    // is one.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    auto* tray = new TrayIcon(*window);
    window->setHideToTray([tray] { tray->hideToTray(); });
    for (const bool trayOn : {false, true}) {
        SCOPED_TRACE(trayOn ? "tray on" : "tray off");
        // Without a notification area both values must end the same way; the setting is read at
        // the click, on the same window.
        config.cCheckTray = trayOn;
        part<QPushButton>(*window, "BtnSvernut")->click();
        EXPECT_TRUE(waitFor([&] { return window->isMinimized(); }, 5000));
        EXPECT_FALSE(tray->iconShown());
        // Restored before the next round, which would otherwise find the window already minimised
        // and pass without the click doing anything.
        window->showNormal();
        ASSERT_TRUE(waitFor([&] { return !window->isMinimized(); }, 5000));
    }
}

}  // namespace
