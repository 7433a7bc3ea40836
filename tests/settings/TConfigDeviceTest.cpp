// The settings window's output-device box with the real engine: a live Icecast tone station
// plays on this binary's two PulseAudio null sinks, the user switches between them in the box.
#include "settings/TConfig.h"
#include "tests/settings/SettingsControls.h"

#include "catalogue/LoaderView.h"
#include "catalogue/TController.h"
#include "catalogue/TMainItem.h"
#include "core/TMyLang.h"
#include "settings/ChoiceBox.h"
#include "tests/playback/EngineFixture.h"
#include "tests/settings/UserChoice.h"
#include "tests/support/FindPart.h"
#include "tests/support/IcecastServer.h"
#include "tests/support/StreamFeeder.h"
#include "tests/support/WaitFor.h"
#include "ui/lists/TView.h"
#include "ui/mainwindow/TMain.h"
#include "ui/style/ShippedTheme.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <memory>

namespace {

// Adds the main and settings windows to the engine and sinks of EngineFixture. The Icecast server
// and its feeder are shared by the whole suite, while the windows, the view and the station are
// made anew for each test.
class TConfigDeviceTest : public EngineFixture {
protected:
    static void SetUpTestSuite() {
        EngineFixture::SetUpTestSuite();
        // The feeder needs the port and password of a running server, and waiting for the mount
        // keeps the first test from opening a stream that is not there yet.
        icecast = new IcecastServer;
        tone = new StreamFeeder(icecast->port(), icecast->sourcePassword(), "/tone.mp3");
        icecast->waitForMount("/tone.mp3");
    }
    static void TearDownTestSuite() {
        // The feeder goes before the server it sends to.
        delete tone;
        delete icecast;
        EngineFixture::TearDownTestSuite();
    }

    void SetUp() override {
        EngineFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so it is checked here before
        // the engine is used.
        if (IsSkipped()) {
            return;
        }
        MyLang = &lang;
        Multimedia = engine.get();
        view = std::make_unique<TView>(controller);
        view->setEngine(TView::Engine::of(*engine));
        main = std::make_unique<TMain>(theme.manager(), view.get());
        main->windowsCreated();
        settings = std::make_unique<TConfig>(*view, *main, theme.manager());
        settings->showPage("switchMain");
        station.name = "Tone FM";
        station.stream = icecast->url("/tone.mp3");
        // indexOf gives -1 when the engine does not list the second sink; the tests assert on this
        // before they choose the device.
        second = engine->devices().indexOf(sinks->description(1));
    }

    // Runs after a skipped SetUp too, hence the check for an engine. The stream is freed while the
    // main window and the view still exist.
    void TearDown() override {
        settings.reset();
        if (engine) {
            engine->freeStream();
        }
        main.reset();
        view.reset();
        Multimedia = nullptr;
        EngineFixture::TearDown();
        MyLang = nullptr;
    }

    // The box lists the default output first, then the engine's devices.
    void chooseDevice(int n) { chooseFromList(controlsOf(*settings).SelectDevices, n + 1); }

    static IcecastServer* icecast;
    static StreamFeeder* tone;
    TMyLang lang{"en"};
    TController controller;  // the rows of the lists
    std::unique_ptr<TView> view;
    ShippedTheme theme;
    std::unique_ptr<TMain> main;
    std::unique_ptr<TConfig> settings;
    TMainItem station{"itemmychannel", pmy};
    int second = -1;
};

IcecastServer* TConfigDeviceTest::icecast = nullptr;
StreamFeeder* TConfigDeviceTest::tone = nullptr;

TEST_F(TConfigDeviceTest, ADeviceChosenWhilePausedStartsNothingAndResumePlaysOnIt) {
    ASSERT_GE(second, 0) << engine->devices().join(", ").toStdString();
    view->Play(&station);
    ASSERT_TRUE(waitForPlaying()) << main->shownTitle().toStdString();
    ASSERT_TRUE(soundWithin(sinks->first(), 4000));
    part<QPushButton>(*main, "BtnPause")->click();
    ASSERT_TRUE(waitFor([&] { return !engine->isPlaying(); }, 10000));

    chooseDevice(second);
    // The fallback -7 is neither a device index nor the -1 of the default output, so a missing
    // entry cannot pass for a stored choice.
    EXPECT_EQ(RConfig->ReadInteger("idDev", -7), second) << "the choice is stored at once";
    EXPECT_FALSE(engine->isPlaying());
    EXPECT_FALSE(engine->StartTHREAD.load()) << "no opening started";
    // Both sinks are measured, since playback could have resumed on the new device or on the old
    // one.
    EXPECT_LT(PulseSinks::level(sinks->second(), 1500), kSilence);
    EXPECT_LT(PulseSinks::level(sinks->first(), 800), kSilence);
    EXPECT_FALSE(part<QPushButton>(*main, "BtnPlay")->isHidden()) << "the window still offers Play";

    part<QPushButton>(*main, "BtnPlay")->click();
    ASSERT_TRUE(waitForPlaying());
    EXPECT_TRUE(soundWithin(sinks->second(), 4000));
    EXPECT_LT(PulseSinks::level(sinks->first(), 800), kSilence);
}

TEST_F(TConfigDeviceTest, ADeviceChosenWhilePlayingTakesTheStationAlong) {
    ASSERT_GE(second, 0);
    chooseDevice(second);
    view->Play(&station);
    ASSERT_TRUE(waitForPlaying()) << main->shownTitle().toStdString();
    ASSERT_TRUE(soundWithin(sinks->second(), 4000));

    // Index -1 becomes row 0 of the box, the default output, which plays on the first sink.
    chooseDevice(-1);
    EXPECT_EQ(RConfig->ReadInteger("idDev", -7), -1);
    // The engine may still count as playing from before the change, so the move itself is shown by
    // sound on the first sink and silence on the second.
    ASSERT_TRUE(waitForPlaying());
    EXPECT_TRUE(soundWithin(sinks->first(), 4000));
    EXPECT_LT(PulseSinks::level(sinks->second(), 800), kSilence);
}

}  // namespace
