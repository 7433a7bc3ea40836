// The main window with the real engine and sound chain, as the program wires them at start-up,
// playing a live tone station from a real Icecast server: the spectrum bars follow the sound, the
// record button writes the station into the recording folder, and a recording that fails stops
// the button's blinking and says why.
#include "ui/mainwindow/TMain.h"

#include "catalogue/TController.h"
#include "catalogue/TMainItem.h"
#include "core/Notifier.h"
#include "core/TRConfig.h"
#include "playback/SoundChain.h"
#include "playback/TEqualaizer.h"
#include "playback/TMultimedia.h"
#include "tests/sound/PcmPipeline.h"
#include "tests/support/FindPart.h"
#include "tests/support/IcecastServer.h"
#include "tests/support/StreamFeeder.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"
#include "ui/lists/TView.h"
#include "ui/mainwindow/SpectrumView.h"
#include "ui/style/ShippedTheme.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kRate = 44100;
// The station's tone sits on FFT bin 10, which is bar 5 of the display (bars show bins 5 to 22).
constexpr int kToneBin = 10;
constexpr int kToneHz = (kToneBin * kRate + 128) / 256;
constexpr int kToneBar = kToneBin - TEqualaizer::kFirstBin;

PcmCapture decodeMp3(const QString& path) {
    return runPcmPipeline("filesrc location=\"" + path.toStdString() +
                          "\" ! id3demux ! mpegaudioparse ! mpg123audiodec ! audioconvert ! "
                          "audio/x-raw,format=F32LE ! appsink name=sink");
}

class TMainSoundChainTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        icecast = new IcecastServer;
        feeder = new StreamFeeder(icecast->port(), icecast->sourcePassword(), "/tone.mp3",
                                  StreamFeeder::Format::Mp3, kToneHz);
        icecast->waitForMount("/tone.mp3");
    }
    static void TearDownTestSuite() {
        delete feeder;
        delete icecast;
    }

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        RConfig = &config;
        config.cBuffer = 0;
        config.cFolderRec = folder.path() + '/';
        config.cFormatRec = 0;
        config.cchOffEqual = false;
        engine = std::make_unique<TMultimedia>();
        Multimedia = engine.get();
        chain = std::make_unique<SoundChain>(*engine);
        soundChain = chain.get();
        Notifier::setMessageBox([this](const QString& text) { shown.push_back(text); });
        view = std::make_unique<TView>(controller);
        view->setEngine(TView::Engine::of(*engine));
        window = std::make_unique<TMain>(theme.manager(), view.get());
        window->windowsCreated();
        station.name = "Radio 1";
        view->rows().played = &station;
        engine->model().setStationName(station.name);  // as playing its row does
    }

    void TearDown() override {
        engine->freeStream();
        window.reset();
        view.reset();
        soundChain = nullptr;
        chain.reset();
        Multimedia = nullptr;
        engine.reset();
        Notifier::setMessageBox({});
        RConfig = nullptr;
    }

    // Plays the tone station with `title` on air until the window shows the title and the sound
    // heard has passed the decoder's silent lead-in.
    void play(const QString& title) {
        ASSERT_TRUE(icecast->setTitle("/tone.mp3", title));
        engine->playChannel(icecast->url("/tone.mp3"));
        ASSERT_TRUE(waitFor([&] { return part<QLabel>(*window, "labelTitle")->text() == title; }))
            << "title not shown: " << title.toStdString();
        ASSERT_TRUE(waitFor([&] { return engine->playingStreamTimeNs() > 300'000'000; }));
    }

    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }
    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }
    QString recordStyle() const {
        return part<QPushButton>(*window, "btnRec")->property("styleName").toString();
    }
    bool blinking() const {
        return window->recording() && part<QTimer>(*window, "TimerRec")->isActive();
    }

    static IcecastServer* icecast;
    static StreamFeeder* feeder;
    TempHome home;
    TRConfig config;
    QTemporaryDir folder;
    std::unique_ptr<TMultimedia> engine;
    std::unique_ptr<SoundChain> chain;
    ShippedTheme theme;
    TController controller;  // the rows of the lists
    std::unique_ptr<TView> view;
    std::unique_ptr<TMain> window;
    TMainItem station{"itemchans", pmain};
    std::vector<QString> shown;
};

IcecastServer* TMainSoundChainTest::icecast = nullptr;
StreamFeeder* TMainSoundChainTest::feeder = nullptr;

TEST_F(TMainSoundChainTest, SpectrumBarsRiseAtTheStationsToneAndSinkOncePaused) {
    ASSERT_NE(window->spectrumBars(), nullptr) << "the window draws from the sound chain";
    play("Tone");
    window->drowsTimer();
    EXPECT_EQ(window->spectrumBars()->barHeight(kToneBar), TEqualaizer::kMaxBarHeight);
    EXPECT_EQ(window->spectrumBars()->barHeight(TEqualaizer::kBars - 1), 0) << "far from the tone";
    EXPECT_EQ(part<SpectrumView>(*window, "Equalaizer")->shownHeight(kToneBar),
              TEqualaizer::kMaxBarHeight);

    engine->pause();
    ASSERT_TRUE(waitFor([&] { return !engine->isPlaying(); }));
    for (int frame = 0; frame < 9; ++frame) {
        window->drowsTimer();
    }
    EXPECT_EQ(window->spectrumBars()->barHeight(kToneBar), 0);
}

// After one station played, another that cannot be opened (no such mount on the server) leaves
// nothing playing, and the window says so everywhere: Play shown, no row marked, the default logo
// and cover, no bars; the title keeps the failure's text and the failed row stays the one that
// Play starts again.
TEST_F(TMainSoundChainTest, AStationThatCannotBeOpenedAfterAPlayingOneEndsInTheStoppedState) {
    window.reset();
    window = std::make_unique<TMain>(theme.manager(), view.get());
    window->windowsCreated();
    window->show();
    TMainItem playing{"itemchans", pmy};
    playing.stream = icecast->url("/tone.mp3");
    TMainItem failing{"itemchans", pmy};
    failing.stream = icecast->url("/no-such-station.mp3");
    const QSignalSpy failures(window.get(), &TMain::openingFailed);

    ASSERT_TRUE(icecast->setTitle("/tone.mp3", "Tone"));
    view->Play(&playing);
    ASSERT_TRUE(waitFor([&] { return part<QLabel>(*window, "labelTitle")->text() == "Tone"; }));
    ASSERT_TRUE(waitFor([&] {
        window->drowsTimer();
        return part<SpectrumView>(*window, "Equalaizer")->shownHeight(kToneBar) > 0;
    }));
    QImage found(102, 102, QImage::Format_RGB32);
    found.fill(Qt::green);
    window->showCover(found);
    ASSERT_TRUE(part<QPushButton>(*window, "BtnPause")->isVisible());

    view->Play(&failing);
    ASSERT_TRUE(waitFor(
        [&] { return part<QLabel>(*window, "labelTitle")->text().startsWith("not playing - "); }));
    EXPECT_TRUE(part<QPushButton>(*window, "BtnPlay")->isVisible());
    EXPECT_FALSE(part<QPushButton>(*window, "BtnPause")->isVisible());
    EXPECT_FALSE(failing.Played);
    EXPECT_FALSE(playing.Played);
    EXPECT_EQ(view->rows().played, &failing);
    EXPECT_EQ(part<QLabel>(*window, "cover")->pixmap().toImage(),
              QPixmap::fromImage(config.defCover).toImage());
    EXPECT_EQ(part<QLabel>(*window, "Logotype")->pixmap().toImage(),
              QPixmap::fromImage(config.defLogo).toImage());
    for (int frame = 0; frame < 3; ++frame) {
        window->drowsTimer();
    }
    for (int bar = 0; bar < TEqualaizer::kBars; ++bar) {
        EXPECT_EQ(part<SpectrumView>(*window, "Equalaizer")->shownHeight(bar), 0) << bar;
    }
    EXPECT_EQ(failures.count(), 1);
    EXPECT_FALSE(engine->isPlaying());

    part<QPushButton>(*window, "BtnPlay")->click();  // the failed station is tried again
    EXPECT_TRUE(waitFor([&] { return failures.count() == 2; }));
}

// Switched off, the display shows no bars and runs no frames at all; switched on, its frames run
// again and the bars follow the sound.
TEST_F(TMainSoundChainTest, SpectrumSwitchedOffClearsTheBarsAndRunsNoFramesUntilSwitchedOn) {
    window->show();
    ASSERT_TRUE(waitFor([&] { return window->windowHandle()->isExposed(); }));
    play("Tone");
    part<QTimer>(*window, "drows")->start();
    auto toneBar = [&] { return part<SpectrumView>(*window, "Equalaizer")->shownHeight(kToneBar); };
    ASSERT_TRUE(waitFor([&] { return toneBar() == TEqualaizer::kMaxBarHeight; }));

    config.cchOffEqual = true;
    window->spectrumSwitched(false);
    EXPECT_EQ(toneBar(), 0);
    EXPECT_TRUE(waitFor([&] { return !part<QTimer>(*window, "drows")->isActive(); }));
    EXPECT_EQ(toneBar(), 0);

    config.cchOffEqual = false;
    window->spectrumSwitched(true);
    EXPECT_TRUE(part<QTimer>(*window, "drows")->isActive());
    EXPECT_TRUE(waitFor([&] { return toneBar() == TEqualaizer::kMaxBarHeight; }));
}

struct RecordCase {
    const char* what;
    bool slicetrack;
    QString file;
    QString titleTag;
};

TEST_F(TMainSoundChainTest, RecordButtonWritesThePlayingStationIntoTheRecordingFolder) {
    play("Artist: Song (Live).");
    const RecordCase cases[] = {
        {"whole stream: the played row's name and the running number", false, "Radio 1 1.mp3",
         "Radio 1 1"},
        {"track by track: the clean title", true, "Artist Song Live.mp3", "Artist Song Live"},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.what);
        config.cSlicetrack = c.slicetrack;
        part<QPushButton>(*window, "btnRec")->click();
        EXPECT_TRUE(blinking());
        EXPECT_TRUE(engine->activrecording.load());
        ASSERT_TRUE(waitFor([&] { return QFileInfo(path(c.file)).size() > 16000; }))
            << "nothing recorded into " << c.file.toStdString();

        part<QPushButton>(*window, "btnRec")->click();
        EXPECT_FALSE(blinking());
        EXPECT_FALSE(engine->activrecording.load());
        chain->flushRecording();
        const PcmCapture recorded = decodeMp3(path(c.file));
        EXPECT_GT(recorded.frames(), std::size_t(kRate / 2));
        EXPECT_EQ(recorded.title, c.titleTag);
    }
    EXPECT_EQ(files(), QStringList({"Artist Song Live.mp3", "Radio 1 1.mp3"}));
    EXPECT_TRUE(shown.empty());
}

TEST_F(TMainSoundChainTest, ARecordingThatFailsStopsTheBlinkingAndSaysWhyWhilePlaybackGoesOn) {
    config.cSlicetrack = true;
    play("Before");
    part<QPushButton>(*window, "btnRec")->click();
    ASSERT_TRUE(blinking());
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(path("Before.mp3")); }));

    // The next track's file cannot be made in a folder that is gone.
    ASSERT_TRUE(QDir(folder.path()).removeRecursively());
    ASSERT_TRUE(icecast->setTitle("/tone.mp3", "After"));

    ASSERT_TRUE(waitFor([&] { return !window->recording(); }));
    EXPECT_FALSE(part<QTimer>(*window, "TimerRec")->isActive());
    EXPECT_EQ(recordStyle(), "BtnRecordStyle1");
    EXPECT_FALSE(engine->activrecording.load());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].startsWith("Record Error ")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("After")) << "names the file that could not be made";
    EXPECT_TRUE(engine->isPlaying());
}

// Deleting the playing favourite or own station clears the played row: the recording it started
// must still end by the record button or by Stop, and the next station is not recorded.
TEST_F(TMainSoundChainTest, ARecordingEndsByButtonOrStopAfterItsRowIsGone) {
    struct Ending {
        const char* what;
        std::function<void(TMain&)> end;
    };
    const Ending endings[] = {
        {"record button", [](TMain& w) { part<QPushButton>(w, "btnRec")->click(); }},
        {"Stop", [](TMain& w) { w.Stop(); }},
    };
    config.cSlicetrack = false;
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.what);
        view->rows().played = &station;
        play("On Air");
        part<QPushButton>(*window, "btnRec")->click();
        ASSERT_TRUE(blinking());
        ASSERT_TRUE(waitFor([&] { return !files().isEmpty(); }));
        view->rows().played = nullptr;  // what deleting the row does

        e.end(*window);
        EXPECT_FALSE(blinking());
        EXPECT_FALSE(engine->activrecording.load());
        chain->flushRecording();
        const QStringList recorded = files();
        play("Next Station");
        chain->flushRecording();
        EXPECT_EQ(files(), recorded) << "the next station is not recorded";
    }
}

}  // namespace
