// What the rest of the program asks of the main window and what the window asks of it, with real
// widgets on the offscreen platform: the window's requests arrive as signals, and its calls act
// as the buttons they stand for, refused while such a button is off.
#include "ui/mainwindow/TMain.h"

#include "core/TRConfig.h"
#include "playback/PlayerModel.h"
#include "tests/support/FindPart.h"
#include "tests/support/WaitFor.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/lists/TView.h"
#include "ui/mainwindow/LiveControl.h"
#include "ui/style/TStyle.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// The second engine callback counts what reaches it, which is how the pause test sees whether a
// request got through, and the fourth reports the stream as playing. The other two do nothing, as
// no test here looks at them.
class TMainControlsTest : public MainWindowFixture {
protected:
    TMainControlsTest() : MainWindowFixture("en") {
        view->setEngine(
            {[](const QByteArray&) {}, [this] { ++pauses; }, [] {}, [] { return true; }});
        openWindow();
    }

    QPushButton* button(const char* name) const { return part<QPushButton>(*window, name); }

    int pauses = 0;
};

// The theme's manager must list this very window among its forms, and the window must carry a
// style sheet of its own, so neither a registration without styling nor the reverse passes.
TEST_F(TMainControlsTest, TheWindowIsDressedByTheThemeItIsGiven) {
    EXPECT_TRUE(theme.manager().Forms.contains(window.get()));
    EXPECT_FALSE(window->styleSheet().isEmpty());
}

struct PageRequest {
    const char* button;
    const char* page;
};

TEST_F(TMainControlsTest, TheTopBarsPageButtonsAskForTheirSettingsPage) {
    const QSignalSpy wanted(window.get(), &TMain::settingsWanted);
    // Three clicks must leave exactly three signals. Comparing the last signal after each click
    // ties every page name to its own button.
    const PageRequest requests[] = {
        {"btnshowconfig", "switchMain"},
        {"btnshowplaner", "switchPlaner"},
        {"btnshowskins", "switchSkins"},
    };
    for (const PageRequest& r : requests) {
        SCOPED_TRACE(r.button);
        button(r.button)->click();
        // Calling last() on an empty list is invalid, so a click that asked for nothing has to end
        // the test here.
        ASSERT_FALSE(wanted.isEmpty());
        EXPECT_EQ(wanted.last().at(0).toString(), r.page);
    }
    EXPECT_EQ(wanted.size(), 3);
    // Asked from outside without a page, the window requests the same page as btnshowconfig does,
    // and adds one signal to the three.
    window->openSettings();
    EXPECT_EQ(wanted.size(), 4);
    EXPECT_EQ(wanted.last().at(0).toString(), "switchMain");
}

TEST_F(TMainControlsTest, TheEqualizerButtonAsksToShowAndHideItsWindowAndItsClosingReleasesIt) {
    const QSignalSpy wanted(window.get(), &TMain::equalizerWanted);
    QPushButton* equalizer = button("BtnShowEqual");
    equalizer->click();
    equalizer->click();
    ASSERT_EQ(wanted.size(), 2);
    EXPECT_TRUE(wanted.at(0).at(0).toBool());
    EXPECT_FALSE(wanted.at(1).at(0).toBool());
    // This third click presses the button in again, so that equalizerClosed() has something to
    // release. The click accounts for the third signal and the release must not add a fourth.
    equalizer->click();
    window->equalizerClosed();
    EXPECT_FALSE(equalizer->isChecked());
    EXPECT_EQ(wanted.size(), 3) << "the release asks for nothing";
}

TEST_F(TMainControlsTest, ARightClickOnTheTitleAsksForTheTitleMenuWhereItWasMade) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QSignalSpy wanted(window.get(), &TMain::titleMenuWanted);
    QWidget* title = part<QWidget>(*window, "bganimatetitle");
    // The point is in the title's own coordinates, while the signal carries screen coordinates,
    // hence mapToGlobal() in the check.
    const QPoint at(12, 8);
    QTest::mouseClick(title, Qt::RightButton, {}, at);
    ASSERT_EQ(wanted.size(), 1);
    EXPECT_EQ(wanted.first().at(0).toPoint(), title->mapToGlobal(at));
}

TEST_F(TMainControlsTest, TheNewsTimerAsksForTheNewsAgain) {
    const QSignalSpy due(window.get(), &TMain::newsRefreshDue);
    auto* timer = part<QTimer>(*window, "Upnews");
    ASSERT_TRUE(timer->isActive()) << "it runs from the start";
    // 1,800,000 ms, half an hour. It is checked before start(1) below, which overwrites the
    // interval so that the test need not wait that long.
    EXPECT_EQ(timer->interval(), 30 * 60 * 1000);
    timer->start(1);
    EXPECT_TRUE(waitFor([&] { return !due.isEmpty(); }, 5000));
}

TEST_F(TMainControlsTest, PauseActsAsItsButtonAndIsRefusedWhileTheButtonIsOff) {
    window->pausePlaying();
    EXPECT_EQ(pauses, 1);
    button("BtnPause")->setEnabled(false);  // as the view turns it off while the lists load
    window->pausePlaying();
    EXPECT_EQ(pauses, 1);
}

TEST_F(TMainControlsTest, VolumeAndMuteActAsTheSliderAndTheSpeakerButton) {
    // Traced through: 40 is set and stored, the first toggle brings the volume to 0 and shows the
    // muted button, the second brings back 40. isHidden() reads a widget's own hidden state, so it
    // works without showing the window.
    window->setPlayerVolume(40);
    EXPECT_EQ(part<QSlider>(*window, "VolumeSlide")->value(), 40);
    EXPECT_EQ(config.mVolume, 40);
    window->toggleMute();
    EXPECT_EQ(window->volume(), 0);
    EXPECT_FALSE(button("BtnVolumeOff")->isHidden());
    window->toggleMute();
    EXPECT_EQ(window->volume(), 40);
    EXPECT_FALSE(button("BtnVolume")->isHidden());
}

TEST_F(TMainControlsTest, ShowingTheFavouritesSwitchesTheListAndItsTitle) {
    window->showFavourites();
    EXPECT_TRUE(button("BtnShowFavorites")->isChecked());
    EXPECT_EQ(part<QLabel>(*window, "swTitle")->text(), gs("mainpanel2"));
    // The panel is chosen by the object name of its button, and both the checked button and the
    // title must follow.
    window->showListPanel("BtnShowMain");
    EXPECT_TRUE(button("BtnShowMain")->isChecked());
    EXPECT_EQ(part<QLabel>(*window, "swTitle")->text(), gs("mainpanel1"));
}

// While the sound plays behind live, how far behind shows beside the title with the LIVE button;
// live again, both go.
TEST_F(TMainControlsTest, BehindLiveShowsBesideTheTitleWithTheLiveButton) {
    // Part seconds are cut off, not rounded: 59999 ms gives 59 s. 135000 ms is 2 min 15 s, and
    // 3723000 ms is 3600 + 120 + 3 s, where the hours appear without a leading zero.
    const std::pair<qint64, const char*> texts[] = {
        {0, "-00:00"}, {59999, "-00:59"}, {135000, "-02:15"}, {3723000, "-1:02:03"}};
    for (const auto& [ms, text] : texts) {
        EXPECT_EQ(LiveControl::behindText(ms), text) << ms;
    }
    PlayerModel model;
    window->followPlayer(model);
    auto* control = window->findChild<LiveControl*>("liveControl");
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->isHidden()) << "live";
    model.setShift({true, 135000, 0, 0});
    ASSERT_TRUE(waitFor([&] { return !control->isHidden(); }, 5000));
    EXPECT_EQ(part<QLabel>(*window, "lBehindLive")->text(), "-02:15");
    EXPECT_EQ(part<QPushButton>(*window, "btnLive")->text(), gs("btn_live"));
    // 136500 ms is 136.5 s, shown as 2 min 16 s. The label must follow a change while the control
    // is already visible.
    model.setShift({true, 136500, 0, 0});
    ASSERT_TRUE(
        waitFor([&] { return part<QLabel>(*window, "lBehindLive")->text() == "-02:16"; }, 5000));
    // The first field is still true, yet a distance of 0 ms counts as live and hides the control.
    model.setShift({true, 0, 0, 0});
    EXPECT_TRUE(waitFor([&] { return control->isHidden(); }, 5000)) << "live again";
}

}  // namespace
