// The equalizer window with the real engine playing a loopback station on a PulseAudio null sink:
// presets from real files, the on/off switch, and the gains the engine's equalizer gets.
#include "ui/dialogs/TEqualForm.h"

#include "core/Notifier.h"
#include "core/TMyLang.h"
#include "playback/AudioLibrary.h"
#include "tests/playback/EngineFixture.h"
#include "tests/support/PlainMp3Server.h"
#include "tests/support/WaitFor.h"
#include "ui/style/StyleBook.h"
#include "ui/style/TStyle.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// Each test gets a shown equalizer window on a real engine. Sliders and presets go in through the
// window, and gain() reads back what the audio library really applies. Messages to the user land
// in shown, and released counts the calls of the window's release callback.
class TEqualFormTest : public EngineFixture {
protected:
    static void SetUpTestSuite() {
        EngineFixture::SetUpTestSuite();
        // One server for the whole suite; the tests share it and only open their own streams on
        // it.
        station = new PlainMp3Server;
    }
    static void TearDownTestSuite() {
        delete station;
        EngineFixture::TearDownTestSuite();
    }

    void SetUp() override {
        EngineFixture::SetUp();
        // A skip in the base SetUp only leaves that function, so it has to be checked here before
        // the engine is used.
        if (IsSkipped()) {
            return;
        }
        MyLang = &lang;
        QDir().mkpath(config.PathEq);
        Notifier::setMessageBox([this](const QString& text) { shown.push_back(text); });
        window =
            std::make_unique<TEqualForm>(engine.get(), nullptr, nullptr, [this] { ++released; });
        window->show();
    }
    void TearDown() override {
        // The window holds a pointer to the engine, so it goes before the stream is freed and the
        // engine is torn down.
        window.reset();
        // The engine can be absent when the test was skipped, as TearDown runs then too.
        if (engine) {
            engine->freeStream();
        }
        EngineFixture::TearDown();
        // The message box lambda refers to this fixture and must not outlive it.
        Notifier::setMessageBox({});
        MyLang = nullptr;
    }

    void writePreset(const QString& name, const QByteArray& lines) {
        QFile file(RConfig->PathEq + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines);
    }
    // The user opens the preset list and picks an entry.
    void choosePreset(int index) {
        QTest::mouseClick(window->fselecteq, Qt::LeftButton);
        ASSERT_TRUE(window->pcbselecteq->isVisible());
        QListWidgetItem* item = window->cbSelecteq->item(index);
        // Item rectangles are relative to the viewport, so the click goes there and not to the
        // list widget itself.
        QTest::mouseClick(window->cbSelecteq->viewport(), Qt::LeftButton, {},
                          window->cbSelecteq->visualItemRect(item).center());
    }
    void playAndWait() {
        engine->playChannel(station->url());
        ASSERT_TRUE(waitFor([&] { return engine->isPlaying(); }, 20000));
    }
    // Asks the audio library for the current stream, so it shows the applied gain and not the
    // slider's position.
    double gain(int band) const { return engine->audio().equalizerGain(engine->Stream, band); }

    static PlainMp3Server* station;
    TMyLang lang{"en"};
    std::unique_ptr<TEqualForm> window;
    std::vector<QString> shown;
    int released = 0;
};

PlainMp3Server* TEqualFormTest::station = nullptr;

TEST_F(TEqualFormTest, FirstPresetReadsDefaultTxtAndAZeroLineGivesFullBoostWhilePlaying) {
    // A line is a slider position from 0 to 30, and the gain is 15 minus that: 0 gives +15, 15
    // gives 0 and 30 gives -15. The eleventh line is ignored without a message.
    writePreset("default.txt", "0\n15\n15\n15\n15\n15\n15\n15\n15\n30\nextra line\n");
    playAndWait();
    QTest::mouseClick(window->chEqualz, Qt::LeftButton);
    ASSERT_TRUE(config.cCheckEq);

    choosePreset(0);
    EXPECT_FALSE(window->pcbselecteq->isVisible());
    EXPECT_EQ(window->fselecteq->text(), "Default");
    EXPECT_EQ(config.cSelectEq, 0);
    EXPECT_EQ(window->eq[0]->value(), 0);
    // The bar beside each slider shows the rest of the range, 30 minus the position.
    EXPECT_EQ(window->p[0]->value(), 30);
    EXPECT_EQ(config.ceq1, 0);
    EXPECT_EQ(window->eq[9]->value(), 30);
    EXPECT_EQ(window->p[9]->value(), 0);
    EXPECT_EQ(config.ceq10, 30);
    EXPECT_TRUE(waitFor([&] { return gain(0) == 15.0; }, 5000)) << gain(0);
    EXPECT_DOUBLE_EQ(gain(9), -15.0);
    EXPECT_DOUBLE_EQ(gain(4), 0.0);
    EXPECT_TRUE(shown.empty());
}

TEST_F(TEqualFormTest, TurnedOnWhileNothingPlaysItChangesNothingAndTheNextStationUsesTheSliders) {
    // The window counts bands from 0 and the config from 1, so eq[2] is stored in ceq3. It is
    // stored while the equalizer is still off.
    window->eq[2]->setValue(5);
    EXPECT_EQ(config.ceq3, 5);
    // The text names what a click will do, not the present state: "On" while the equalizer is off.
    EXPECT_EQ(window->chEqualz->text(), "On");
    EXPECT_EQ(window->eq[2]->property("styleName").toString(), "eqoffStyle1");

    QTest::mouseClick(window->chEqualz, Qt::LeftButton);
    EXPECT_TRUE(config.cCheckEq);
    EXPECT_EQ(window->chEqualz->text(), "Off");
    EXPECT_EQ(window->eq[2]->property("styleName").toString(), "eq1Style1");
    EXPECT_EQ(window->p[2]->property("styleName").toString(), "ep1Style1");
    EXPECT_EQ(engine->Stream, 0u);

    playAndWait();
    // The position 5 set before playing gives 15 - 5 = 10, and the untouched band stays at 0.
    EXPECT_DOUBLE_EQ(gain(2), 10.0);
    EXPECT_DOUBLE_EQ(gain(0), 0.0);

    // Live while on: a slider move reaches the playing sound.
    window->eq[0]->setValue(25);
    EXPECT_DOUBLE_EQ(gain(0), -10.0);
}

TEST_F(TEqualFormTest, BadPresetIsReportedAndKeepsTheBandsReadBeforeTheFault) {
    // The third line is not a number: the first two bands are taken, the third keeps its middle
    // position of 15, and the preset still counts as selected.
    writePreset("Rock.txt", "3\n4\nloud\n");
    choosePreset(10);
    EXPECT_FALSE(window->pcbselecteq->isVisible());
    EXPECT_EQ(config.cSelectEq, 10);
    EXPECT_EQ(window->fselecteq->text(), "Rock");
    EXPECT_EQ(window->eq[0]->value(), 3);
    EXPECT_EQ(window->eq[1]->value(), 4);
    EXPECT_EQ(window->eq[2]->value(), 15);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].isEmpty());

    choosePreset(1);  // "Club.txt" is missing
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(TEqualFormTest, SaveButtonDressedByTheThemeShowsItsWholeTextInBothLanguages) {
    StyleBook book = StyleBook::shipped();
    TStyle style;
    style.create(book);
    style.addform(window.get());
    for (const char* language : {"ru", "en"}) {
        SCOPED_TRACE(language);
        lang.changelang(language);
        ASSERT_TRUE(waitFor([&] { return window->bSave->sizeHint().width() > 0; }, 5000));
        // Lets the layout react to the new text before the widths are compared.
        QCoreApplication::processEvents();
        EXPECT_GE(window->bSave->width(), window->bSave->sizeHint().width());
    }
}

TEST_F(TEqualFormTest, SaveAndCloseReleaseTheMainWindowsButtonAndCloseTheWindow) {
    // One click on Save does both: it calls the release callback once and closes the window.
    QTest::mouseClick(window->bSave, Qt::LeftButton);
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
