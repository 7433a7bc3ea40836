#include "ui/mainwindow/TitleScroller.h"

#include "tests/support/SameLook.h"
#include "tests/support/WaitFor.h"
#include "ui/mainwindow/TitleBand.h"
#include "ui/mainwindow/TitleLabel.h"
#include "ui/mainwindow/TitlePace.h"
#include "ui/mainwindow/UnseenPause.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <array>

namespace {

class TitleScrollerTest : public ::testing::Test {
protected:
    TitleScrollerTest() { area.resize(272, 20); }

    int widthOf(const QLabel* label) const { return label->sizeHint().width(); }

    // Ticks until `done` holds (or a generous limit passes); returns the ticks taken.
    template <typename Done>
    int tickUntil(Done done) {
        int ticks = 0;
        while (!done() && ticks < 5000) {
            scroller.tick();
            ++ticks;
        }
        return ticks;
    }

    QWidget area;
    QLabel* first = new TitleLabel(&area);
    QLabel* second = new TitleLabel(&area);
    TitleScroller scroller{first, second};
};

TEST_F(TitleScrollerTest, ResetPutsTheFirstLabelAt20ScrollingAndTheSecondWaitingAt272) {
    scroller.setText("Some Artist - Some Track");
    scroller.Titlepos = -40;
    scroller.tag2 = 0;
    scroller.reset();
    EXPECT_EQ(first->x(), 20);
    EXPECT_EQ(second->x(), 272);
    EXPECT_EQ(scroller.tag1, 0);
    EXPECT_EQ(scroller.tag2, 1);
}

TEST_F(TitleScrollerTest, ANarrowTitleStillScrollsAndTheSecondFollowsWithin100Pixels) {
    scroller.setText("Short");
    scroller.reset();
    const int width = widthOf(first);
    ASSERT_LT(width, 100);  // narrower than the follow distance and the area

    scroller.tick();
    EXPECT_EQ(first->x(), 19);
    EXPECT_EQ(second->x(), 272) << "the second waits while the first is right of the edge";

    // The second starts on the first tick that leaves the first left of the area's edge.
    tickUntil([&] { return scroller.tag2 == 0; });
    EXPECT_EQ(scroller.Titlepos, -1);
    EXPECT_EQ(second->x(), 271);

    // The first waits at 272 once it has left the area completely.
    tickUntil([&] { return scroller.tag1 == 1; });
    EXPECT_LT(scroller.Titlepos2, 272);
    EXPECT_EQ(first->x(), 272);
    EXPECT_EQ(scroller.Titlepos, 272);
}

TEST_F(TitleScrollerTest, AWideTitleStartsTheSecondOnlyWhenItsRightEndIsWithin100Pixels) {
    scroller.setText(QString("A very long stream title that runs far past the area ").repeated(2));
    scroller.reset();
    const int width = widthOf(first);
    ASSERT_GT(width, 300);
    tickUntil([&] { return scroller.tag2 == 0; });
    EXPECT_EQ(width + scroller.Titlepos, 99);
    EXPECT_EQ(scroller.tag1, 0) << "the first still scrolls out";
}

TEST_F(TitleScrollerTest, AnEmptyTitleShowsUncknownAndDoesNotMove) {
    scroller.setText("");
    scroller.reset();
    scroller.tick();
    EXPECT_EQ(first->text(), "Uncknown");
    EXPECT_EQ(second->text(), "Uncknown");
    EXPECT_EQ(first->x(), 20);
}

// The title area as the window had it: a plain area whose two plain labels moved over what lay
// beneath. The band paints its labels itself, from pictures, over a picture of what lies beneath
// it; the look must stay the same wherever the labels stand and however far they have faded.
class TitleBandTest : public ::testing::Test {
protected:
    TitleBandTest() {
        QFont font = window.font();
        font.setPixelSize(13);
        for (QWidget* area : {&window, &reference}) {
            area->resize(300, 40);
            area->setObjectName("under");
            area->setStyleSheet(QStringLiteral(
                "#under { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1D1F24, "
                "stop:1 #C31418); }"));
            // A translucent sibling beneath the title area, like the cover strip's shade.
            auto* shade = new QWidget(area);
            shade->setObjectName("shade");
            shade->setStyleSheet(QStringLiteral("#shade { background: rgba(0, 0, 0, 128); }"));
            shade->setGeometry(0, 0, 200, 40);
        }
        oldArea->setGeometry(12, 6, 272, 20);
        band->setGeometry(12, 6, 272, 20);
        auto* first = new TitleLabel(band->labelHolder());
        auto* second = new TitleLabel(band->labelHolder());
        band->setLabels(first, second);
        painted = {first, second};
        plain = {new QLabel(oldArea), new QLabel(oldArea)};
        for (std::size_t k = 0; k < 2; ++k) {
            for (QLabel* label : {painted[k], plain[k]}) {
                label->setTextFormat(Qt::PlainText);
                label->setFont(font);
                label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
                label->setGraphicsEffect(new QGraphicsOpacityEffect(label));
            }
        }
        // Shown: a fade's picture of a label is renewed on the label's updates only then.
        window.show();
        reference.show();
    }

    // Both title lines show `text` with the labels at `x1` and `x2`, faded to `opacity`.
    void show(const QString& text, int x1, int x2, qreal opacity) {
        for (std::size_t k = 0; k < 2; ++k) {
            for (QLabel* label : {painted[k], plain[k]}) {
                label->setText(text);
                label->resize(label->sizeHint());
                label->move(k == 0 ? x1 : x2, 2);
                static_cast<QGraphicsOpacityEffect*>(label->graphicsEffect())->setOpacity(opacity);
            }
        }
    }

    QWidget window;
    TitleBand* band = new TitleBand(&window);
    QWidget reference;
    QWidget* oldArea = new QWidget(&reference);
    std::array<QLabel*, 2> painted{};
    std::array<QLabel*, 2> plain{};
};

TEST_F(TitleBandTest, PaintsItsLabelsAsPlainMovingLabelsLookedAtEveryPlaceAndFade) {
    const QString title = QString::fromUtf8("Lena Northlight – Ночной город (Live) ♪");
    const struct {
        int x1, x2;
        qreal opacity;
    } cases[] = {{20, 272, 1.0}, {3, 272, 1.0}, {-57, 120, 1.0}, {-200, 30, 0.5}, {20, 272, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << " " << c.x2 << " " << c.opacity);
        show(title, c.x1, c.x2, c.opacity);
        EXPECT_TRUE(sameLook(window.grab().toImage(), reference.grab().toImage()));
    }
    show(QStringLiteral("Next - Title"), 20, 272, 1.0);
    EXPECT_TRUE(sameLook(window.grab().toImage(), reference.grab().toImage()));
    painted[1]->hide();
    plain[1]->hide();
    show(QStringLiteral("Next - Title"), 20, 150, 1.0);
    EXPECT_TRUE(sameLook(window.grab().toImage(), reference.grab().toImage()));
}

// On screen the band follows its labels: each move, new text, fade and change beneath it.
TEST_F(TitleBandTest, TheWindowOnScreenFollowsMovesTextsFadesAndWhatLiesBeneath) {
    ASSERT_TRUE(waitFor([&] { return window.windowHandle()->isExposed(); }));
    auto looksAlike = [&] { return comeToLookAlike(window, reference, 1); };
    show(QStringLiteral("Artist - Track"), 20, 272, 1.0);
    EXPECT_TRUE(looksAlike());
    for (int step = 0; step < 30; ++step) {
        show(QStringLiteral("Artist - Track"), 19 - step, 272, 1.0);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(looksAlike());
    show(QStringLiteral("Another title"), -10, 200, 0.3);
    EXPECT_TRUE(looksAlike());
    // A new text alone, as the view controller sets it.
    for (std::size_t k = 0; k < 2; ++k) {
        painted[k]->setText(QStringLiteral("Text only"));
        plain[k]->setText(QStringLiteral("Text only"));
    }
    EXPECT_TRUE(looksAlike());
    for (QWidget* area : {&window, &reference}) {
        area->findChild<QWidget*>("shade")->setStyleSheet(
            QStringLiteral("#shade { background: rgba(0, 90, 0, 200); }"));
    }
    EXPECT_TRUE(looksAlike());
}

// The title's pace while the spectrum's frames (every 40 ms) carry it: the title's own timer
// (50 ms) sleeps, and the frames take 20 steps a second, never two in one frame.
class TitlePaceTest : public ::testing::Test {
protected:
    TitlePaceTest() { own.setInterval(50); }

    // Frames every 40 ms from `fromMs` for `ms`; returns the steps they take.
    int framesFor(qint64 fromMs, qint64 ms) {
        int steps = 0;
        for (qint64 at = fromMs; at < fromMs + ms; at += 40) {
            steps += pace.frameStep(at) ? 1 : 0;
        }
        return steps;
    }

    QWidget window;
    UnseenPause unseen{window};
    QTimer own;
    TitlePace pace{own, unseen};
};

TEST_F(TitlePaceTest, FramesTakeOverTheTitlesStepsAtItsOwnSpeed) {
    pace.start();
    EXPECT_TRUE(own.isActive());
    EXPECT_FALSE(pace.frameStep(0)) << "the first frame takes the title over";
    EXPECT_FALSE(own.isActive());
    EXPECT_TRUE(pace.scrolls());

    // Frames held up (a second here): one step, not all that were missed, then the steps go on
    // 50 ms apart.
    EXPECT_TRUE(pace.frameStep(1000));
    EXPECT_FALSE(pace.frameStep(1040));
    EXPECT_TRUE(pace.frameStep(1080));
    EXPECT_EQ(framesFor(1120, 10000), 200) << "20 steps a second";

    pace.start();  // a new title while the frames carry it
    EXPECT_FALSE(own.isActive());
    pace.framesStopped();
    EXPECT_TRUE(own.isActive()) << "the title's own timer takes over again";
    EXPECT_TRUE(pace.scrolls());
}

TEST_F(TitlePaceTest, AStoppedTitleTakesNoStepsAndStaysStoppedWhenFramesStop) {
    pace.start();
    pace.frameStep(0);
    pace.stop();
    EXPECT_FALSE(pace.scrolls());
    EXPECT_EQ(framesFor(40, 1000), 0);
    pace.framesStopped();
    EXPECT_FALSE(own.isActive());
    EXPECT_FALSE(pace.scrolls());
}

}  // namespace
