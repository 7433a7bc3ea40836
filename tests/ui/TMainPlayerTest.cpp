// The main window's player side with real widgets on the offscreen platform: the engine's status
// notices, Stop, volume and mute across a restart, quality changes, the record button, the
// catalogue reload, collapsing with the search bar open and the window texts in both languages.
#include "ui/mainwindow/TMain.h"

#include "catalogue/CatalogueBuilder.h"
#include "catalogue/LoaderView.h"
#include "catalogue/StationRecords.h"
#include "catalogue/TController.h"
#include "catalogue/TMainFilter.h"
#include "catalogue/TMainItem.h"
#include "catalogue/TMychannel.h"
#include "core/Notifier.h"
#include "core/ProcessState.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "platform/RegStore.h"
#include "playback/OpeningFailure.h"
#include "playback/PlayerCodes.h"
#include "tests/support/FindPart.h"
#include "tests/support/WaitFor.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/dialogs/OwnStationEditor.h"
#include "ui/dialogs/TMessager.h"
#include "ui/lists/TView.h"
#include "ui/mainwindow/TitleScroller.h"
#include "ui/style/HintPopup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

// The fixture replaces what lies outside the window with records: addresses sent to the engine go
// to played, and message box texts go to shown. The flag streamPlaying answers both the engine's
// question and the window's probe, so a test sets it to pretend that a stream is running.
class TMainPlayerTest : public MainWindowFixture {
protected:
    TMainPlayerTest() : MainWindowFixture("ru") {
        view->setEngine({[this](const QByteArray& url) { played.push_back(url); }, [] {}, [] {},
                         [this] { return streamPlaying; }});
        // Installed before the window opens, so that a message raised during opening is caught
        // too.
        Notifier::setMessageBox([this](const QString& text) { shown.push_back(text); });
        open();
    }

    ~TMainPlayerTest() override {
        window.reset();  // while its messages still have somewhere to go
        // The handler refers to this fixture while Notifier keeps it outside the fixture, so it
        // has to be taken back before the fixture is gone.
        Notifier::setMessageBox({});
    }

    // The probe belongs to one window object. Installing it as part of opening gives the new
    // window of restart() its own.
    void open() {
        openWindow(
            [this](TMain& main) { main.setStreamPlayingProbe([this] { return streamPlaying; }); });
    }

    // Program end and a new start, as far as the window and the settings go.
    void restart() {
        // The order is that of a program end: the window goes, the settings are written, and a
        // fresh window opens afterwards. Tests use this to tell a stored state from one merely
        // left in a widget.
        window.reset();
        config.SaveConfiguration();
        open();
    }

    std::vector<QByteArray> played;
    std::vector<QString> shown;
    bool streamPlaying = false;
};

// What num means depends on the notice: in the cases below it is a percentage for buffering and
// the error number for a failure.
struct NoticeCase {
    int id;
    QString text;
    int num;
    QString expected;
};

TEST_F(TMainPlayerTest, StatusNoticesShowTheirTextsInBothTitleLabels) {
    const NoticeCase cases[] = {
        {OpeningNotice, "", 0, ""},
        {CreatedNotice, QString::fromUtf8("Подключаемся"), 0, QString::fromUtf8("Подключаемся")},
        {BufferingNotice, "", 42, QString::fromUtf8("буфферизация - 42%")},
        {FailedNotice, "", 41, "not playing - 41"},
        {TitleNotice, "Artist - Track", 0, "Artist - Track"},
    };
    // The first case expects an empty title, so a text is put there beforehand; otherwise an
    // opening notice that did nothing would pass.
    part<QLabel>(*window, "labelTitle")->setText("previous");
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.id);
        window->MsgInfo(c.id, c.text, c.num);
        EXPECT_EQ(part<QLabel>(*window, "labelTitle")->text(), c.expected);
        EXPECT_EQ(part<QLabel>(*window, "labelTitle2")->text(), c.expected);
    }
}

// The catalogue loader writes its progress and "check the connection" into the title line; the
// labels were sized for the last title (an empty one at start), and must grow to show it whole.
TEST_F(TMainPlayerTest, LoaderStatusTextsShowWholeInTheTitleLine) {
    // A one-letter title leaves the labels narrow, so a status text fits afterwards only if
    // setting it widens them.
    window->MsgInfo(TitleNotice, "A", 0);
    for (const QString& status :
         {gs("ver_connect"), gs("status_addchannel") + " 42%", gs("status_loadradio")}) {
        SCOPED_TRACE(status.toStdString());
        // The text goes in through the view, as the loader's does, and has to reach both of the
        // window's labels.
        view->SetTitle(status);
        for (const QLabel* label :
             {part<QLabel>(*window, "labelTitle"), part<QLabel>(*window, "labelTitle2")}) {
            EXPECT_EQ(label->text(), status);
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(status));
        }
    }
}

// A station names its own titles and the catalogue its genres: markup in them is shown as the
// characters it is made of, never rendered (a 3000-pixel picture would push the label that wide).
TEST_F(TMainPlayerTest, TitlesAndFilterNamesWithMarkupShowTheirCharactersLiterally) {
    const QString markup = R"(<h1>X</h1><img src="/usr/share/icons/x.png" width=3000>)";
    window->MsgInfo(TitleNotice, markup, 0);
    part<QLabel>(*window, "fgenres")->setText(markup);
    for (const QLabel* label :
         {part<QLabel>(*window, "labelTitle"), part<QLabel>(*window, "labelTitle2"),
          part<QLabel>(*window, "fgenres")}) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(label->text(), markup);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        // The two bounds tell the cases apart: rendered markup would lose its tags and take the
        // picture's 3000 pixels, while plain text needs at least the width of all its characters
        // and stays below 3000.
        const int literalWidth = label->fontMetrics().horizontalAdvance(markup);
        EXPECT_GE(label->sizeHint().width(), literalWidth);
        EXPECT_LT(label->sizeHint().width(), 3000);
    }
}

TEST_F(TMainPlayerTest, ATitleStartsScrollingAndConnectingOrStoppingHaltsIt) {
    // Puts the title in the middle of a scroll, so that the resting places checked below, 20 and
    // 272, can be reached only by a real reset.
    window->title->Titlepos = -30;
    window->MsgInfo(TitleNotice, "Artist - Track", 0);
    EXPECT_TRUE(part<QTimer>(*window, "animateTitle")->isActive());
    EXPECT_FALSE(part<QLabel>(*window, "labelTitle")->isHidden());

    window->MsgInfo(CreatedNotice, QString::fromUtf8("Подключаемся"), 0);
    EXPECT_FALSE(part<QTimer>(*window, "animateTitle")->isActive());
    EXPECT_EQ(part<QLabel>(*window, "labelTitle")->x(), 20);
    EXPECT_EQ(part<QLabel>(*window, "labelTitle2")->x(), 272);

    window->MsgInfo(TitleNotice, "Next Track", 0);
    // Stopping differs from connecting: the motion ends, but the last title stays in the label.
    window->MsgInfo(StoppedNotice, "", 0);
    EXPECT_FALSE(part<QTimer>(*window, "animateTitle")->isActive());
    EXPECT_EQ(part<QLabel>(*window, "labelTitle")->text(), "Next Track")
        << "a stopped title fades, it stays";

    // No notice named in this test has the number 99; such a number leaves the title line empty.
    window->MsgInfo(99, "", 0);
    EXPECT_EQ(part<QLabel>(*window, "labelTitle")->text(), "");
}

// Switching stations empties the title line for the new opening; the scrolling title used to
// take one more step meanwhile and show "Uncknown" until the connecting text came. An empty title
// that a station sends still shows "Uncknown".
TEST_F(TMainPlayerTest, SwitchingStationsShowsNoUncknownBeforeTheConnectingText) {
    window->show();
    ASSERT_TRUE(waitFor([&] { return window->windowHandle()->isExposed(); }));
    part<QTimer>(*window, "drows")->start();  // the spectrum's frames carry the title's steps
    window->MsgInfo(TitleNotice, "Artist - Track", 0);
    ASSERT_TRUE(window->titleScrolls());

    window->MsgInfo(OpeningNotice, "", 0);
    EXPECT_FALSE(window->titleScrolls());
    // The test is for something that must not happen, so there is no condition to wait for and a
    // fixed time has to pass.
    QTest::qWait(300);  // many title steps' worth of time, frames included
    EXPECT_EQ(part<QLabel>(*window, "labelTitle")->text(), "");

    window->MsgInfo(CreatedNotice, QString::fromUtf8("Подключаемся"), 0);
    window->MsgInfo(TitleNotice, "", 0);
    EXPECT_TRUE(waitFor([&] { return part<QLabel>(*window, "labelTitle")->text() == "Uncknown"; }));
}

// Nothing to watch, nothing spent: the spectrum and title timers stop while the window is
// minimised or hidden and run again, as they were, once it shows.
TEST_F(TMainPlayerTest, AnimationTimersStopWhileTheWindowShowsNothingAndResumeAfter) {
    window->show();
    ASSERT_TRUE(waitFor([&] { return window->windowHandle()->isExposed(); }));
    part<QTimer>(*window, "drows")->start();  // the catalogue is ready
    window->MsgInfo(TitleNotice, "Artist - Track", 0);
    // The title is asked through titleScrolls() and not through its timer, because that timer
    // sleeps while the spectrum's frames move the title.
    auto running = [&] {
        return part<QTimer>(*window, "drows")->isActive() && window->titleScrolls();
    };
    // Both timers are looked at directly here, since the point is that nothing ticks, whichever of
    // the two was carrying the title.
    auto halted = [&] {
        return !part<QTimer>(*window, "drows")->isActive() &&
               !part<QTimer>(*window, "animateTitle")->isActive();
    };
    ASSERT_TRUE(running());

    const std::pair<const char*, std::function<void()>> unseen[] = {
        {"minimised", [&] { window->showMinimized(); }},
        {"hidden", [&] { window->hide(); }},
    };
    // Each way of leaving starts from the running state that the previous pass had to restore, so
    // hiding is tried on a window that has already come back once.
    for (const auto& [what, leave] : unseen) {
        SCOPED_TRACE(what);
        leave();
        EXPECT_TRUE(halted());
        window->showNormal();
        ASSERT_TRUE(waitFor([&] { return window->windowHandle()->isExposed(); }));
        EXPECT_TRUE(running());
    }

    // A title that arrives while minimised starts no lasting ticks; one stopped meanwhile stays
    // stopped when the window shows again.
    window->showMinimized();
    // The notice may start a timer for a moment, so the test waits for the halt instead of
    // demanding it at once.
    window->MsgInfo(TitleNotice, "Another Track", 0);
    EXPECT_TRUE(waitFor([&] { return halted(); }));
    window->MsgInfo(StoppedNotice, "", 0);
    window->showNormal();
    // The spectrum timer's return shows that the window has resumed its animations. Checked any
    // earlier, a title that was wrongly revived could be missed.
    ASSERT_TRUE(waitFor([&] { return part<QTimer>(*window, "drows")->isActive(); }));
    EXPECT_FALSE(window->titleScrolls());
    EXPECT_FALSE(part<QTimer>(*window, "animateTitle")->isActive());
}

// While the spectrum's frames run they move the title, whose own timer sleeps; switched off, the
// spectrum hands the title back to its timer. Either way the title keeps moving.
TEST_F(TMainPlayerTest, TheSpectrumsFramesCarryTheTitleUntilTheSpectrumIsSwitchedOff) {
    window->show();
    ASSERT_TRUE(waitFor([&] { return window->windowHandle()->isExposed(); }));
    part<QTimer>(*window, "drows")->start();
    window->MsgInfo(TitleNotice, "Artist - Track", 0);
    EXPECT_TRUE(waitFor([&] { return !part<QTimer>(*window, "animateTitle")->isActive(); }));
    EXPECT_TRUE(window->titleScrolls());
    // A resting title stands at 20, so a position below 15 shows that it has moved left by more
    // than 5 pixels, with its own timer asleep.
    EXPECT_TRUE(waitFor([&] { return part<QLabel>(*window, "labelTitle")->x() < 15; }));

    // Switching off changes just the setting, and the test waits for the change to be noticed.
    // Switching on further down also calls spectrumSwitched(), as by then the spectrum's timer has
    // stopped.
    config.cchOffEqual = true;
    EXPECT_TRUE(waitFor([&] {
        return !part<QTimer>(*window, "drows")->isActive() &&
               part<QTimer>(*window, "animateTitle")->isActive();
    }));
    // The position is noted after the hand-over, so the further 4 pixels can come only from the
    // title's own timer and not from earlier frames.
    const int handedBackAt = part<QLabel>(*window, "labelTitle")->x();
    EXPECT_TRUE(
        waitFor([&] { return part<QLabel>(*window, "labelTitle")->x() < handedBackAt - 4; }));

    config.cchOffEqual = false;
    window->spectrumSwitched(true);
    EXPECT_TRUE(waitFor([&] { return !part<QTimer>(*window, "animateTitle")->isActive(); }));
    EXPECT_TRUE(window->titleScrolls());
    window->MsgInfo(StoppedNotice, "", 0);
    EXPECT_FALSE(window->titleScrolls());
}

TEST_F(TMainPlayerTest, StopClearsThePlayingMarkKeepsThePlayedRowAndShowsPlay) {
    // The playing state is set up by hand: the row is marked and entered as the played one, and
    // Pause is shown in the place of Play.
    TMainItem row("itemchans", pmain);
    row.Played = true;
    view->rows().played = &row;
    part<QPushButton>(*window, "BtnPlay")->hide();
    part<QPushButton>(*window, "BtnPause")->show();
    window->MsgInfo(TitleNotice, "Artist - Track", 0);

    part<QPushButton>(*window, "BtnStop")->click();
    EXPECT_FALSE(row.Played);
    // Two things are kept apart here: the mark on the row goes, while the pointer to the row last
    // played stays.
    EXPECT_EQ(view->rows().played, &row);
    EXPECT_FALSE(part<QPushButton>(*window, "BtnPlay")->isHidden());
    EXPECT_TRUE(part<QPushButton>(*window, "BtnPause")->isHidden());
    EXPECT_FALSE(part<QTimer>(*window, "animateTitle")->isActive());
}

TEST_F(TMainPlayerTest, MutedVolumeIsStoredAsZeroAndUnmuteRestoresTheSliderValue) {
    // The slider goes from 60 to 0 and back to 60. The stored volume follows it at both steps, so
    // the value to return to has to be remembered apart from the stored one.
    part<QSlider>(*window, "VolumeSlide")->setValue(60);
    part<QPushButton>(*window, "BtnVolume")->click();
    EXPECT_EQ(part<QSlider>(*window, "VolumeSlide")->value(), 0);
    EXPECT_EQ(config.mVolume, 0);
    EXPECT_TRUE(part<QPushButton>(*window, "BtnVolume")->isHidden());
    EXPECT_FALSE(part<QPushButton>(*window, "BtnVolumeOff")->isHidden());

    part<QPushButton>(*window, "BtnVolumeOff")->click();
    EXPECT_EQ(part<QSlider>(*window, "VolumeSlide")->value(), 60);
    EXPECT_EQ(config.mVolume, 60);
    EXPECT_FALSE(part<QPushButton>(*window, "BtnVolume")->isHidden());

    // Muted once more before the restart, so the new window must come up at 0 and not at the
    // remembered 60. The stored value is read back directly as well.
    part<QPushButton>(*window, "BtnVolume")->click();
    restart();
    EXPECT_EQ(part<QSlider>(*window, "VolumeSlide")->value(), 0);
    EXPECT_EQ(platform::RegStore::forKey("Software\\Tunavox\\TVX").readInteger("vvol"), 0);
}

TEST_F(TMainPlayerTest, WheelOverTheVolumeSliderStepsByFiveWithinTheRange) {
    struct WheelCase {
        int start;
        int delta;
        int expected;
    };
    // 120 is one notch of a common wheel and moves the volume by 5. At the ends the result is
    // clamped: 98 + 5 gives 100 and 3 - 5 gives 0.
    const WheelCase cases[] = {{50, 120, 55}, {50, -120, 45}, {98, 120, 100}, {3, -120, 0}};
    for (const WheelCase& c : cases) {
        part<QSlider>(*window, "VolumeSlide")->setValue(c.start);
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, c.delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent() delivers the event before it returns, so the new value can be checked right
        // away.
        QCoreApplication::sendEvent(part<QSlider>(*window, "VolumeSlide"), &wheel);
        EXPECT_EQ(part<QSlider>(*window, "VolumeSlide")->value(), c.expected);
        EXPECT_EQ(config.mVolume, c.expected);
    }
}

// One change of the quality box: the kind of row that is played, whether the stream runs, the
// index chosen and the addresses the engine must then be given. An empty list means that nothing
// is restarted.
struct QualityCase {
    const char* what;
    play_type kind;
    bool playing;
    int newIndex;
    std::vector<QByteArray> restarted;
};

TEST_F(TMainPlayerTest, QualityChangeRestartsOnlyAPlayingCatalogueOrFavouritesRow) {
    const QualityCase cases[] = {
        {"paused catalogue row: only stored", pmain, false, 2, {}},
        {"playing catalogue row", pmain, true, 2, {"http://s/a-low"}},
        {"playing favourites row", pfavorites, true, 0, {"http://s/a-hi"}},
        {"playing own station", pmy, true, 2, {}},
    };
    for (const QualityCase& c : cases) {
        SCOPED_TRACE(c.what);
        TMainItem row("itemchans", c.kind);
        row.stream = "http://s/a";
        view->rows().played = &row;
        streamPlaying = c.playing;
        played.clear();
        {
            // Going back to index 1 is preparation and must not count as a change by the user, so
            // the box's signals are held for it and the setting is put to 1 by hand. Without this,
            // the preparation itself could restart the stream.
            const QSignalBlocker quiet(part<QComboBox>(*window, "ComboBoxQuality"));
            part<QComboBox>(*window, "ComboBoxQuality")->setCurrentIndex(1);
        }
        config.mQuality = 1;
        part<QComboBox>(*window, "ComboBoxQuality")->setCurrentIndex(c.newIndex);
        EXPECT_EQ(config.mQuality, c.newIndex);
        EXPECT_EQ(played, c.restarted);
        // The row lives for this pass alone, so the view must not keep pointing to it.
        view->rows().played = nullptr;
    }
}

TEST_F(TMainPlayerTest, QualityChangeWhileADirectoryStationPlaysSaysItHasOneAddressAndKeepsIt) {
    // The click call of the play below goes to a closed port on loopback.
    platform::RegStore::forKey("Software\\Tunavox\\Services")
        .writeText("directory", "http://127.0.0.1:1");
    StationRecord record;
    record.uuid = "96062a7b-0601-11e8-ae97-52543be04c81";
    record.name = "Directory FM";
    record.stream = "http://s/d";
    const auto row = Tchannel::fromRecord(record, pmain, QString());
    view->rows().played = row.get();
    streamPlaying = true;
    played.clear();
    shown.clear();
    QComboBox* quality = part<QComboBox>(*window, "ComboBoxQuality");
    // One step on, wrapping at three, is a different index whatever the box starts with; choosing
    // the current index again would emit no change.
    quality->setCurrentIndex((quality->currentIndex() + 1) % 3);
    EXPECT_TRUE(played.empty()) << "nothing to restart: one address";
    EXPECT_EQ(shown, std::vector<QString>{gs("dir_noquality")});
    // Played on its own, the station's address must reach the engine unchanged, whereas a
    // catalogue station gets an ending for the quality.
    view->Play(row.get());
    EXPECT_EQ(played, std::vector<QByteArray>{"http://s/d"}) << "no quality suffix";
    // The row is owned by this test and is destroyed at its end, so the view has to let go of it
    // first.
    view->rows().played = nullptr;
}

TEST_F(TMainPlayerTest, QualityChangesWhileTheWindowsAreCreatedAreIgnored) {
    config.mQuality = 2;
    // This window is made directly and not through the fixture's openWindow(), which leaves it in
    // the state before windowsCreated().
    TMain starting(theme.manager(), view.get());
    part<QComboBox>(starting, "ComboBoxQuality")->setCurrentIndex(0);
    EXPECT_EQ(config.mQuality, 2);
    // From this call on the box takes its index from the setting. It goes from 0 back to 2, which
    // shows that the earlier change was not stored.
    starting.windowsCreated();
    EXPECT_EQ(part<QComboBox>(starting, "ComboBoxQuality")->currentIndex(), 2);
}

TEST_F(TMainPlayerTest, RecordButtonDoesNothingWithoutARowAndRefusesWithoutAFolder) {
    // With no row to record, the click is passed over silently; the message below appears only
    // once there is a row and its folder is missing.
    part<QPushButton>(*window, "btnRec")->click();
    EXPECT_TRUE(shown.empty());

    TMainItem row("itemchans", pmain);
    view->rows().played = &row;
    config.cFolderRec = home.root() + "/no-such-folder";
    part<QPushButton>(*window, "btnRec")->click();
    // The message is read by index on the next line, so the test has to stop here if there is
    // none.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], gs("all_folderrec"));
    EXPECT_FALSE(window->recording());
    EXPECT_FALSE(part<QTimer>(*window, "TimerRec")->isActive());
}

TEST_F(TMainPlayerTest, RecordButtonBlinksBetweenItsTwoStyles) {
    const auto style = [&] {
        return part<QPushButton>(*window, "btnRec")->property("styleName").toString();
    };
    // The timer's handler is called directly, which gives two exact ticks without waiting. The
    // first tick sets the static style and the second brings the normal one back.
    window->TimerrecTimer();
    EXPECT_EQ(style(), "BtnRecordStaticStyle1");
    window->TimerrecTimer();
    EXPECT_EQ(style(), "BtnRecordStyle1");
}

TEST_F(TMainPlayerTest, ReloadIsNotRefusedWhileLogosAreStillLoading) {
    TMainItem row("itemchans", pmain);
    view->rows().played = view->rows().selected = &row;
    // A reload must go ahead in this state, and the cleared row pointers below show that it did
    // and was not just silent.
    logosLoaded = false;
    // A click on a disabled button has no effect, so the button is enabled by hand first.
    part<QPushButton>(*window, "btnUpdate")->setEnabled(true);
    part<QPushButton>(*window, "btnUpdate")->click();
    // The text after the check is evaluated only if the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(shown.empty()) << shown.front().toStdString();
    EXPECT_EQ(view->rows().played, nullptr)
        << "the lists are rebuilt: no row of the old ones stays chosen";
    EXPECT_EQ(view->rows().selected, nullptr);
}

TEST_F(TMainPlayerTest, CollapsingClosesTheSearchBarButKeepsTheSearchAndExpandRestoresHeight) {
    // A height other than the collapsed one, which can be recognised again: it has to be kept in
    // MainStateminimize while collapsed and come back on the second click.
    window->resize(TMain::kWidth, 640);
    window->show();
    part<QPushButton>(*window, "BtnShowSearchNew")->click();
    ASSERT_TRUE(part<QFrame>(*window, "staticsearchpanel")->isVisible());
    // The text is typed before collapsing, because closing the bar must hide the field without
    // emptying it.
    part<QLineEdit>(*window, "EditSerch")->setText("rock");

    part<QPushButton>(*window, "BtnMinimize")->click();
    EXPECT_EQ(window->height(), TMain::kCollapsedHeight);
    EXPECT_FALSE(part<QPushButton>(*window, "BtnShowSearchNew")->isChecked());
    EXPECT_FALSE(part<QFrame>(*window, "staticsearchpanel")->isVisible());
    EXPECT_EQ(part<QLineEdit>(*window, "EditSerch")->text(), "rock");
    EXPECT_EQ(view->MainStateminimize, 640);

    part<QPushButton>(*window, "BtnMinimize")->click();
    EXPECT_EQ(window->height(), 640);
    EXPECT_TRUE(part<QFrame>(*window, "BtnResize")->isVisible());
}

// The expected texts come from gs() after each switch and so follow the active language. A control
// that is not given its text again on a switch keeps the old language and fails.
TEST_F(TMainPlayerTest, TextSetterPutsEachKeyOnItsControlInBothLanguages) {
    for (const char* language : {"ru", "en"}) {
        SCOPED_TRACE(language);
        lang.changelang(language);
        const OwnStationEditor& editor = *part<OwnStationEditor>(*window, "cfgMainMy");
        EXPECT_EQ(part<QPushButton>(*window, "btnclearfav")->text(), gs("btnclearfav"));
        EXPECT_EQ(editor.bAdd->text(), gs("bAdd"));
        EXPECT_EQ(editor.Button2->text(), gs("Button2"));
        EXPECT_EQ(editor.lname->text(), gs("lname"));
        EXPECT_EQ(part<QLineEdit>(*window, "EditSerch")->placeholderText(), gs("h_serch"));
        EXPECT_EQ(part<QLabel>(*window, "swTitle")->text(), gs("mainpanel1"));
        EXPECT_EQ(
            part<QPushButton>(*window, "BtnPlay")->property(HintPopup::kHintProperty).toString(),
            gs("h_play"));
        EXPECT_EQ(
            part<QPushButton>(*window, "BtnClose")->property(HintPopup::kHintProperty).toString(),
            gs("all_close"));
        EXPECT_EQ(view->itemAllRadio.name, gs("main_all_channel"));
    }
    // Were both languages to give the same text, the loop above could not notice a missed switch.
    // This check keeps it meaningful.
    EXPECT_NE(gs("bAdd"), TMyLang("ru").gs("bAdd")) << "the two languages differ";
}

TEST_F(TMainPlayerTest, FailedOpeningSaysWhyAfterItsNumberInTheActiveLanguage) {
    // The reason comes from the failure and not from the number: 201 stands for both a refused
    // connection and a server that was not found. Some details enter the text, such as the host or
    // the HTTP status, while the type text/html does not. An unknown failure shows its number
    // alone.
    const struct {
        OpeningFailure failure;
        int num;
        const char* ru;
        const char* en;
    } cases[] = {
        {{OpeningFailure::CertificateUntrusted, "radio.example"},
         EngineError::StreamBase + 1,
         "not playing - 301 - сертификату сервера нет доверия (выдан для «radio.example»)",
         "not playing - 301 - the server's certificate is not trusted (issued for "
         "\"radio.example\")"},
        {{OpeningFailure::Refused, {}},
         EngineError::ResourceBase + 1,
         "not playing - 201 - сервер отказал в соединении",
         "not playing - 201 - the server refused the connection"},
        {{OpeningFailure::NoServer, {}},
         EngineError::ResourceBase + 1,
         "not playing - 201 - сервер не найден",
         "not playing - 201 - the server was not found"},
        {{OpeningFailure::TimedOut, {}},
         EngineError::Timeout,
         "not playing - 1 - сервер не ответил вовремя",
         "not playing - 1 - the server did not answer in time"},
        {{OpeningFailure::HttpStatus, "404 Not Found"},
         EngineError::ResourceBase + 3,
         "not playing - 203 - ответ сервера: HTTP 404 Not Found",
         "not playing - 203 - the server answered HTTP 404 Not Found"},
        {{OpeningFailure::HttpStatus, "403 Forbidden"},
         EngineError::ResourceBase + 15,
         "not playing - 215 - ответ сервера: HTTP 403 Forbidden",
         "not playing - 215 - the server answered HTTP 403 Forbidden"},
        {{OpeningFailure::NotAudio, "text/html"},
         EngineError::NotSound,
         "not playing - 4 - по адресу нет аудиопотока",
         "not playing - 4 - the address is not an audio stream"},
        {{OpeningFailure::NoPlayableEntry, {}},
         EngineError::StreamBase + 4,
         "not playing - 304 - в плейлисте нет ни одной станции, которая открылась бы",
         "not playing - 304 - no station of the playlist opens"},
        {{OpeningFailure::NotWebAddress, {}},
         EngineError::RefusedAddress,
         "not playing - 3 - играть можно только адреса http:// и https://",
         "not playing - 3 - only http:// and https:// addresses can be played"},
        {{OpeningFailure::Unknown, {}}, 41, "not playing - 41", "not playing - 41"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.num);
        lang.changelang("ru");
        // The failure travels as the notice's text, in the form noticeText() gives it, and the
        // window makes words of it in the active language. That is why a later switch can
        // translate a failure already on show.
        window->MsgInfo(FailedNotice, c.failure.noticeText(), c.num);
        EXPECT_EQ(part<QLabel>(*window, "labelTitle")->text(), QString::fromUtf8(c.ru));
        lang.changelang("en");  // switched while the failure shows: its words follow
        EXPECT_EQ(part<QLabel>(*window, "labelTitle")->text(), QString::fromUtf8(c.en));
        EXPECT_EQ(part<QLabel>(*window, "labelTitle2")->text(), QString::fromUtf8(c.en));
    }
    window->MsgInfo(OpeningNotice, QString(), 0);
    lang.changelang("ru");  // once another notice replaced it, a switch leaves the title alone
    EXPECT_EQ(part<QLabel>(*window, "labelTitle")->text(), QString());
}

// The hint names what the next click will do, so it must change with each press and return to the
// first text after two.
TEST_F(TMainPlayerTest, SliderButtonHintFollowsItsPressedState) {
    const auto hint = [&] {
        return part<QPushButton>(*window, "btnslider")->property(HintPopup::kHintProperty);
    };
    EXPECT_EQ(hint().toString(), gs("h_showpanel"));
    part<QPushButton>(*window, "btnslider")->click();
    EXPECT_EQ(hint().toString(), gs("h_hidepanel"));
    part<QPushButton>(*window, "btnslider")->click();
    EXPECT_EQ(hint().toString(), gs("h_showpanel"));
}

TEST_F(TMainPlayerTest, SavedPinStateKeepsTheWindowOnTopFromTheStart) {
    // Checked first, so that the flag found after the restart is known to come from the click and
    // its saved state.
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    part<QPushButton>(*window, "BtnFasten")->click();
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Both the button and the window flag have to come back: a pressed button alone would not keep
    // the window on top.
    restart();
    EXPECT_TRUE(part<QPushButton>(*window, "BtnFasten")->isChecked());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(TMainPlayerTest, FilterPopUpFitsTheWindowAndEscapeOrAPressOutsideClosesIt) {
    // Twelve genres, as in the catalogue the service kit publishes.
    simdjson::dom::parser parser;
    // The rows belong to this vector and the view holds plain pointers to them, so the list is
    // cleared at the end of the test, before the vector goes.
    std::vector<std::unique_ptr<TMainFilter>> genres;
    for (int id = 1; id <= 12; ++id) {
        const std::string row =
            R"({"id": )" + std::to_string(id) + R"(, "name": "G)" + std::to_string(id) + R"("})";
        // A simdjson parser reuses its memory, and a new parse invalidates the previous result.
        // Each row is therefore created from its document before the next one is parsed.
        genres.push_back(TMainFilter::Create(parser.parse(row), QStringLiteral("itemfilters")));
        view->AddGenre(genres.back().get());
    }
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    part<QPushButton>(*window, "BtnShowMain")->click();
    // The fit is judged at a known height; in a taller window a popup that is too long could go
    // unnoticed.
    ASSERT_EQ(window->height(), 450);
    QLabel* label = part<QLabel>(*window, "fgenres");
    QListView* list = part<QListView>(*window, "genre");
    QFrame* popup = part<QFrame>(*window, "pgenre");
    ASSERT_TRUE(label->isVisible());
    // The label and the current row are noted before the first opening. Three openings, each
    // closed without a choice, must leave both as they were.
    const QString labelText = label->text();
    const int chosenRow = list->currentIndex().row();
    const auto open = [&] {
        QTest::mouseClick(label, Qt::LeftButton);
        return popup->isVisible();
    };

    ASSERT_TRUE(open());
    // Every row can be scrolled to and then lies inside the window.
    const QModelIndex last = list->model()->index(list->model()->rowCount() - 1, 0);
    list->scrollTo(last);
    const QRect lastRow = list->visualRect(last);
    // visualRect() is in the viewport's coordinates, so the row's corner is mapped to the window
    // before it is compared with the window's area.
    EXPECT_TRUE(window->rect().contains(
        QRect(list->viewport()->mapTo(window.get(), lastRow.topLeft()), lastRow.size())));

    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());

    ASSERT_TRUE(open());
    QTest::mouseClick(part<QListView>(*window, "MainList")->viewport(), Qt::LeftButton, {},
                      QPoint(5, 5));
    EXPECT_FALSE(popup->isVisible());

    ASSERT_TRUE(open());
    QTest::mouseClick(label, Qt::LeftButton);  // the label closes what it opened
    EXPECT_FALSE(popup->isVisible());

    EXPECT_EQ(label->text(), labelText);
    EXPECT_EQ(list->currentIndex().row(), chosenRow);
    view->clearList(LoaderView::List::Genre);  // the rows are the test's
}

TEST_F(TMainPlayerTest, QualityPopUpClosesOnEscapeOrAPressOutsideWithoutChangingTheQuality) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QFrame* popup = part<QFrame>(*window, "pselectq");
    const int quality = part<QComboBox>(*window, "ComboBoxQuality")->currentIndex();
    const auto open = [&] {
        QTest::mouseClick(part<QPushButton>(*window, "selectquality"), Qt::LeftButton);
        return popup->isVisible();
    };

    ASSERT_TRUE(open());
    // Here Escape goes to the window and not to the popup, so closing must not depend on the popup
    // having the focus.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());

    ASSERT_TRUE(open());
    QTest::mouseClick(part<QListView>(*window, "MainList")->viewport(), Qt::LeftButton, {},
                      QPoint(5, 5));
    EXPECT_FALSE(popup->isVisible());

    ASSERT_TRUE(open());
    QTest::mouseClick(part<QPushButton>(*window, "selectquality"),
                      Qt::LeftButton);  // the selector closes it again
    EXPECT_FALSE(popup->isVisible());
    // None of the three ways of closing is a choice, so the index is compared once, after all of
    // them.
    EXPECT_EQ(part<QComboBox>(*window, "ComboBoxQuality")->currentIndex(), quality);
}

TEST_F(TMainPlayerTest, AddingAnOwnStationWithoutANameFocusesTheNameField) {
    window->show();
    // A widget reports the focus only in the active window, so the window is activated before the
    // focus is checked.
    QApplication::setActiveWindow(window.get());
    part<QPushButton>(*window, "BtnShowMy")->click();
    OwnStationEditor& editor = *part<OwnStationEditor>(*window, "cfgMainMy");
    // With the address filled in, the name is the one thing missing. The refusal must show in the
    // editor by moving the focus, and not as a message box.
    editor.eUrl->setText("http://127.0.0.1:1/stream");
    editor.bAdd->click();
    EXPECT_TRUE(editor.eName->hasFocus());
    EXPECT_TRUE(window->typingInField());
    EXPECT_TRUE(shown.empty());
}

// The editor with the lists' catalogue controller on the temporary home's own-stations file.
class OwnStationEditorTest : public TMainPlayerTest {
protected:
    // The editor is bound to the part of the window that is open now, so a test of this class must
    // not call restart(), which would destroy it. The controller is given to the editor and also
    // set as the global one for code that looks for it there; the destructor takes the latter
    // back.
    OwnStationEditorTest() : editor(*part<OwnStationEditor>(*window, "cfgMainMy")) {
        editor.setController(&controller);
        Controller = &controller;
        window->show();
        QApplication::setActiveWindow(window.get());
        part<QPushButton>(*window, "BtnShowMy")->click();
    }
    ~OwnStationEditorTest() override {
        // The view lets go of the rows while the controller that owns them still exists.
        view->clearList(LoaderView::List::My);  // the rows are the controller's
        Controller = nullptr;
        // The question handlers set by the tests below refer to this object and its box, so they
        // must not outlive it.
        Notifier::setQuestionBox({});
    }

    // Replaces all three fields, so nothing from an earlier case stays behind; an empty string
    // empties its field.
    void fill(const char* name, const char* genre, const char* url) {
        editor.eName->setText(QString::fromUtf8(name));
        editor.Egenrem->setText(QString::fromUtf8(genre));
        editor.eUrl->setText(QString::fromUtf8(url));
    }
    // Answers the message box's question once it is on screen.
    void answerWith(QPushButton* TMessager::*button) {
        QTimer::singleShot(0, &box, [this, button] {
            EXPECT_TRUE(box.isVisible());
            (box.*button)->click();
        });
    }

    TMessager box{&theme.manager(), nullptr};
    OwnStationEditor& editor;
};

TEST_F(OwnStationEditorTest, RefusesWhatTheFileCannotHoldOrCannotPlayAndSaysWhy) {
    const char* const url = "http://127.0.0.1:1/stream";
    const struct {
        const char *name, *genre, *url, *message;
        QLineEdit* OwnStationEditor::*field;
    } cases[] = {
        {"", "", url, "my_need_name", &OwnStationEditor::eName},
        {"   ", "Jazz", url, "my_need_name", &OwnStationEditor::eName},
        {"Mine", "", "", "my_need_url", &OwnStationEditor::eUrl},
        {"Pipe|Name", "", url, "my_bad_char", &OwnStationEditor::eName},
        {"Mine", "Jazz@URL@_x", url, "my_bad_char", &OwnStationEditor::Egenrem},
        {"Mine @TITLE@_", "", url, "my_bad_char", &OwnStationEditor::eName},
        {"Mine", "", "http://127.0.0.1:1/a|b", "my_bad_char", &OwnStationEditor::eUrl},
        {"Mine", "", "not a url", "my_bad_url", &OwnStationEditor::eUrl},
        {"Mine", "", "ftp://127.0.0.1/stream", "my_bad_url", &OwnStationEditor::eUrl},
        {"Mine", "", "http://", "my_bad_url", &OwnStationEditor::eUrl},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.genre + " / " + c.url);
        fill(c.name, c.genre, c.url);
        editor.bAdd->click();
        EXPECT_EQ(editor.lcheck->text(), gs(c.message));
        EXPECT_TRUE((editor.*c.field)->hasFocus());
        // A refusal must store nothing; the list stays empty through all the cases, which also
        // lets the count of 1 below belong to the accepted station.
        EXPECT_TRUE(controller.itemsMychannel.empty());
        EXPECT_EQ(editor.eName->text(), QString::fromUtf8(c.name));  // nothing typed is lost
    }
    EXPECT_TRUE(shown.empty());

    QTest::keyClick(editor.eUrl, Qt::Key_Backspace);  // any edit takes the message away
    EXPECT_TRUE(editor.lcheck->text().isEmpty());

    // The accepted input is deliberately untidy: blanks around the name are trimmed, giving
    // "Mine", and a scheme in capitals is as good as one in small letters.
    fill("  Mine ", "Jazz", "HTTPS://127.0.0.1:1/stream");
    editor.bAdd->click();
    EXPECT_TRUE(editor.lcheck->text().isEmpty());
    ASSERT_EQ(controller.itemsMychannel.size(), 1u);
    EXPECT_EQ(controller.itemsMychannel[0]->name, "Mine");
    EXPECT_TRUE(editor.eName->text().isEmpty());  // stored: the editor is emptied
}

TEST_F(OwnStationEditorTest, TheButtonsStayInPlaceWhenAMessageComesAndGoes) {
    const auto addButtonAt = [&] {
        // A changed text is laid out later, from the event loop. Activating the layout does it
        // now, so the position returned is the one after the change.
        editor.layout()->activate();
        return editor.bAdd->mapTo(&editor, QPoint());
    };
    const QPoint empty = addButtonAt();
    for (const char* key : {"my_need_name", "my_need_url", "my_bad_char", "my_bad_url"}) {
        SCOPED_TRACE(key);
        editor.lcheck->setText(gs(key));
        EXPECT_EQ(addButtonAt(), empty);
        // heightForWidth() gives the height the wrapped message needs at the label's width. The
        // label must already have that much, as it may not grow and push the buttons down.
        EXPECT_LE(editor.lcheck->heightForWidth(editor.lcheck->width()), editor.lcheck->height())
            << "the whole message shows";
    }
    editor.lcheck->clear();
    EXPECT_EQ(addButtonAt(), empty);
}

// The user opens one station for editing, clicks another row of the list, then saves: the edit
// belongs to the station that was opened, and the other keeps its name and address.
TEST_F(OwnStationEditorTest, SavingAnEditReplacesTheStationOpenedEvenAfterAnotherRowIsSelected) {
    fill("First", "", "http://127.0.0.1:1/first");
    editor.bAdd->click();
    fill("Second", "", "http://127.0.0.1:1/second");
    editor.bAdd->click();
    ASSERT_EQ(controller.itemsMychannel.size(), 2u);
    TMychannel& first = *controller.itemsMychannel[0];
    TMychannel& second = *controller.itemsMychannel[1];

    // The click selects the first station and the edit button opens it. The second click below
    // then moves the selection while the edit is open, so saving must go by the station opened and
    // not by the selected row.
    view->rowActions().OneClick(&first);
    editor.btneditchannel->click();
    editor.eName->setText("First edited");
    view->rowActions().OneClick(&second);
    editor.ApplyEdit->click();

    EXPECT_EQ(first.name, "First edited");
    EXPECT_EQ(first.stream, "http://127.0.0.1:1/first");
    EXPECT_EQ(second.name, "Second");
    // The second station's address is checked too, because a save to the wrong row would overwrite
    // all its fields and not just the name.
    EXPECT_EQ(second.stream, "http://127.0.0.1:1/second");
    EXPECT_TRUE(shown.empty());
}

TEST_F(OwnStationEditorTest, ThePicturePreviewStaysInsideItsFrame) {
    // A wide, a tall and a small picture, so that the limits of both width and height are tried,
    // as well as one that may need no shrinking.
    for (const QSize size : {QSize(300, 200), QSize(40, 160), QSize(20, 20)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(0xFFFF0000);
        editor.setLogo(picture);
        // This local name hides the fixture's list of messages; here it is the label as drawn,
        // frame included.
        const QImage shown = editor.blogo->grab().toImage();
        // Border and padding: 1 + 8 px at the left and right.
        const QRect inside = shown.rect().adjusted(9, 1, -9, -1);
        int red = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                // The picture is filled with opaque pure red, and the exact value is looked for,
                // so blended pixels at the edges are not counted.
                if (shown.pixel(x, y) == 0xFFFF0000) {
                    ++red;
                    ASSERT_TRUE(inside.contains(x, y)) << x << "," << y;
                }
            }
        }
        // Without this, a preview that draws nothing would pass, since there would be no red pixel
        // to find outside the frame.
        EXPECT_GT(red, 0);
    }
}

TEST_F(OwnStationEditorTest, DeletingAllOwnStationsAsksFirstAndActsOnlyOnOk) {
    // The box answers with a number, and 1 stands for OK. Any other result is turned into a no, so
    // closing the box counts as a refusal.
    Notifier::setQuestionBox([this](const QString& question) { return box.ShowM(question) == 1; });
    fill("Mine", "", "http://127.0.0.1:1/stream");
    editor.bAdd->click();
    ASSERT_EQ(controller.itemsMychannel.size(), 1u);

    // The refusal comes first, while there is still a station to lose; the same station is then
    // deleted by the OK below.
    answerWith(&TMessager::BtnCancel);
    editor.Button1->click();
    EXPECT_EQ(box.LabelMain->text(), gs("ask_clearmy"));
    EXPECT_EQ(controller.itemsMychannel.size(), 1u);

    answerWith(&TMessager::BtnOk);
    editor.Button1->click();
    EXPECT_TRUE(controller.itemsMychannel.empty());
}

TEST_F(OwnStationEditorTest, ClearingTheFavouritesAsksFirstAndActsOnlyOnOk) {
    Notifier::setQuestionBox([this](const QString& question) { return box.ShowM(question) == 1; });
    controller.jsonChannel = CatalogueDocument::parse(
        R"({"genres": [], "subgenres": [], "countries": [], "genres_subgenres": {},
            "stations": [{"id": 1, "uid": 10, "recomended": 0, "name": "Alpha", "descr": "",
                          "stream": "http://127.0.0.1:1/s1", "logo": "", "created": "",
                          "country_id": 1, "genres_ids": [], "subgenres_ids": []}]})");
    CatalogueBuilder(controller).buildAll();
    Tchannel& alpha = *controller.itemsChannel[0];
    // Being a favourite is recorded twice, as a flag on the station and as an entry in the
    // favourites list. Both are set up here, and clearing has to undo both.
    alpha.InFavorites = true;
    controller.addfavorites(alpha, true);
    ASSERT_EQ(controller.itemsFavChannel.size(), 1u);

    // Here the box is dismissed with its close button instead of Cancel, and that must leave the
    // favourites alone as well.
    answerWith(&TMessager::BtnClose);
    part<QPushButton>(*window, "btnclearfav")->click();
    EXPECT_EQ(box.LabelMain->text(), gs("ask_clearfav"));
    EXPECT_TRUE(alpha.InFavorites);
    EXPECT_EQ(controller.itemsFavChannel.size(), 1u);

    answerWith(&TMessager::BtnOk);
    part<QPushButton>(*window, "btnclearfav")->click();
    EXPECT_FALSE(alpha.InFavorites);
    EXPECT_TRUE(controller.itemsFavChannel.empty());
    // The fixture's destructor clears the list of own stations, so this test empties the
    // favourites list it has used itself.
    view->clearList(LoaderView::List::Favourites);
}

}  // namespace
