// The hint pop-up on real widgets (offscreen): placement, sizes, timing and handler rules.
#include "ui/style/HintPopup.h"

#include "ui/style/StyleBook.h"
#include "ui/style/TStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Global environments are torn down inside RUN_ALL_TESTS, while the QApplication in main still
// exists. A static destructor would run after main has returned, when that application is already
// gone.
class HintRelease : public testing::Environment {
public:
    void TearDown() override { HintPopup::release(); }
};
// The variable exists so that the registration runs before main. googletest takes ownership of the
// environment, so nothing here deletes it.
const auto* const hintRelease = testing::AddGlobalTestEnvironment(new HintRelease);

// sendEvent delivers at once, so the enter handling is finished when this returns and the test can
// check its effects without serving the event loop.
void mouseEnters(QWidget* control) {
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(control, &event);
}

void mouseLeaves(QWidget* control) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(control, &event);
}

// A text whose measured width in the hint's font is at least `pixels`.
QString textAtLeast(const QFontMetrics& metrics, int pixels) {
    // Growing by one letter at a time overshoots the wanted width by about one 'W' at most, which
    // keeps a text made for 120 pixels well below the 200 pixel limit.
    QString text = "W";
    while (metrics.horizontalAdvance(text) < pixels) {
        text += 'W';
    }
    return text;
}

class HintPopupTest : public testing::Test {
protected:
    // The placement cases are worked out from this size: 452 gives the right edge and 400 the
    // bottom. The window is shown because a child only counts as visible while its window is.
    HintPopupTest() {
        window.resize(452, 400);
        window.show();
    }

    // The parent owns the button. Without the explicit show() it would stay hidden, as a child
    // added to a window that is already visible is not shown by itself.
    QPushButton* controlAt(QRect geometry, QWidget* parent = nullptr) {
        auto* control = new QPushButton(parent != nullptr ? parent : &window);
        control->setGeometry(geometry);
        control->show();
        return control;
    }

    // Declared before `popup` and so destroyed after it: the window and its controls still exist
    // while the pop-up is taken down.
    QWidget window;
    HintPopup popup;
};

TEST_F(HintPopupTest, startsHiddenWithoutParentWithItsStartSettings) {
    EXPECT_EQ(popup.showDelay(), 900);
    EXPECT_EQ(popup.displayTime(), 2000);
    EXPECT_FALSE(popup.lengthen());
    // With lengthening off the text does not count: these 23 characters get the plain 2000 ms.
    EXPECT_EQ(popup.displayIntervalFor("a rather long hint text"), 2000);
    QFrame* box = popup.box();
    EXPECT_EQ(box->size(), QSize(200, 18));
    EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(box->parentWidget(), nullptr);
    EXPECT_EQ(popup.label()->font().pixelSize(), 11);
    EXPECT_EQ(popup.label()->alignment(), Qt::AlignCenter);
    EXPECT_EQ(popup.label()->textFormat(), Qt::PlainText);
}

TEST_F(HintPopupTest, boxWidthFollowsTheMeasuredTextWithinItsLimits) {
    const QFontMetrics metrics = popup.label()->fontMetrics();
    const QString medium = textAtLeast(metrics, 120);
    // The box is 15 pixels wider than its text. The assertion below keeps this case under the
    // upper limit, or it would test the limit and not the measuring.
    const int mediumWidth = metrics.horizontalAdvance(medium) + 15;
    ASSERT_LT(mediumWidth, 200);
    // One case for each range: a short text gets the least width of 100, a medium one its own
    // width plus 15, and one of at least 250 pixels the greatest width of 200 with the height
    // raised from 18 to 56.
    const struct {
        QString text;
        QSize size;
    } cases[] = {
        {"abc", QSize(100, 18)},
        {medium, QSize(mediumWidth, 18)},
        {textAtLeast(metrics, 250), QSize(200, 56)},
    };
    QPushButton* control = controlAt({40, 50, 22, 22});
    for (const auto& c : cases) {
        popup.attach(control, c.text);
        mouseEnters(control);
        // No tick has happened yet: the size is already set on entering, while the box is still
        // hidden.
        EXPECT_EQ(popup.box()->size(), c.size) << c.text.toStdString();
        mouseLeaves(control);
    }
}

TEST_F(HintPopupTest, boxIsPlacedByTheControlAndKeptInsideTheWindow) {
    auto* panel = new QWidget(&window);
    panel->setGeometry(10, 30, 200, 100);
    // "abc" gives a box of 100 by 18. Under a control its y is the control's bottom plus 7, so 50
    // + 22 + 7 = 79. The control in the panel lies at (5 + 10, 10 + 30) in the window. At the
    // right edge x is 452 - 100 - 5 = 347. Near the bottom, 392 + 7 = 399 would leave no room for
    // 18 pixels, so the box goes up to 392 + 2 - 18 - 35 = 341.
    const struct {
        const char* why;
        QRect control;
        bool inPanel;
        QPoint topLeft;
        QMargins margins;
    } cases[] = {
        {"under the control", {40, 50, 22, 22}, false, {40, 50 + 22 + 2 + 5}, {2, 1, 2, 0}},
        {"in window coordinates", {5, 10, 22, 22}, true, {15, 40 + 22 + 7}, {2, 1, 2, 0}},
        {"right edge 5 inside", {440, 50, 10, 22}, false, {452 - 100 - 5, 79}, {2, 1, 2, 0}},
        {"above near the bottom", {40, 370, 22, 22}, false, {40, 392 + 2 - 18 - 35}, {2, 0, 2, 2}},
    };
    for (const auto& c : cases) {
        QPushButton* control = controlAt(c.control, c.inPanel ? panel : nullptr);
        popup.attach(control, "abc");
        mouseEnters(control);
        // The box belongs to the top-level window even when the control sits in the panel, so
        // `topLeft` is in window coordinates in all four cases.
        EXPECT_EQ(popup.box()->parentWidget(), &window) << c.why;
        EXPECT_EQ(popup.box()->pos(), c.topLeft) << c.why;
        EXPECT_EQ(popup.labelMargins(), c.margins) << c.why;
        mouseLeaves(control);
    }
}

TEST_F(HintPopupTest, timerShowsTheBoxThenTakesItDownAfterTheDisplayTime) {
    // The first two values are the show delay and the display time in milliseconds; `true` lets
    // the display time grow with the text.
    popup.setStyle(1000, 2000, true, Qt::yellow, Qt::black, Qt::gray);
    QPushButton* control = controlAt({40, 50, 22, 22});
    popup.attach(control, "8 chars!");
    mouseEnters(control);
    EXPECT_TRUE(popup.timer().isActive());
    EXPECT_EQ(popup.timer().interval(), 1000);
    EXPECT_TRUE(popup.box()->isHidden());

    // Called by hand in place of the timeout, which spares the test the wait. The same method
    // serves both phases: the first tick shows the box and sets the timer to the display time, the
    // second ends it.
    popup.onTimer();
    EXPECT_TRUE(popup.box()->isVisible());
    EXPECT_EQ(popup.label()->text(), "8 chars!");
    // Each character adds 45 ms, so 8 of them give 2000 + 360 = 2360.
    EXPECT_EQ(popup.timer().interval(), 2000 + 8 * 45);

    popup.onTimer();
    EXPECT_TRUE(popup.box()->isHidden());
    // A hidden box is also taken out of the window, so it is not deleted along with that window
    // later.
    EXPECT_EQ(popup.box()->parentWidget(), nullptr);
    EXPECT_FALSE(popup.timer().isActive());
}

TEST_F(HintPopupTest, withTheThemeAppliedTheDisplayTimeGrowsWithTheText) {
    StyleBook book = StyleBook::shipped();
    TStyle style;
    // The shared pop-up is expected to wait 1000 ms below, not the 900 a new one starts with, so
    // applying the theme has to pass its hint settings on.
    style.create(book);
    HintPopup& shared = HintPopup::shared();
    // The intervals are 2000 + 8 * 45 = 2360 and 2000 + 12 * 45 = 2540.
    const struct {
        QString text;
        int interval;
    } cases[] = {{"8 chars!", 2360}, {"twelve chars", 2540}};
    for (const auto& c : cases) {
        QPushButton* control = controlAt({40, 50, 22, 22});
        AttachHint(control, c.text);
        mouseEnters(control);
        EXPECT_EQ(shared.timer().interval(), 1000);
        // Here the real timer has to fire, after 1000 ms; the 5000 only bounds the wait. The
        // interval is read after the box appears because until then it is still the show delay.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shared.box()->isVisible(); }, 5000));
        EXPECT_EQ(shared.timer().interval(), c.interval) << c.text.toStdString();
        mouseLeaves(control);
    }
}

TEST_F(HintPopupTest, leavingBeforeTheDelayShowsNothing) {
    popup.setStyle(30, 2000, false, Qt::yellow, Qt::black, Qt::gray);
    QPushButton* control = controlAt({40, 50, 22, 22});
    popup.attach(control, "hint");
    mouseEnters(control);
    mouseLeaves(control);
    // Four times the delay of 30 ms, so a timer left running would have fired by now.
    QTest::qWait(120);
    EXPECT_TRUE(popup.box()->isHidden());
    EXPECT_EQ(popup.box()->parentWidget(), nullptr);
    EXPECT_FALSE(popup.timer().isActive());
}

TEST_F(HintPopupTest, aControlWithItsOwnEnterHandlingNeverShowsThePopUp) {
    popup.setStyle(30, 2000, false, Qt::yellow, Qt::black, Qt::gray);
    QPushButton* control = controlAt({40, 50, 22, 22});
    // Set before attach and the enter event, so it is in place whichever of them reads it.
    control->setProperty(HintPopup::kOwnEnterProperty, true);
    popup.attach(control, "hint");
    mouseEnters(control);
    EXPECT_FALSE(popup.timer().isActive());
    QTest::qWait(120);
    EXPECT_TRUE(popup.box()->isHidden());
    // The hint is still recorded on the control; only the pop-up's answer to the mouse is
    // suppressed.
    EXPECT_EQ(control->property(HintPopup::kHintProperty).toString(), "hint");
}

TEST_F(HintPopupTest, aControlWithItsOwnLeaveHandlingKeepsTheBoxUntilTheTimerEndsIt) {
    QPushButton* control = controlAt({40, 50, 22, 22});
    control->setProperty(HintPopup::kOwnLeaveProperty, true);
    popup.attach(control, "hint");
    mouseEnters(control);
    popup.onTimer();
    // Leaving normally takes the box down; with this property set only the next tick does.
    mouseLeaves(control);
    EXPECT_TRUE(popup.box()->isVisible());
    popup.onTimer();
    EXPECT_TRUE(popup.box()->isHidden());
}

TEST_F(HintPopupTest, movingToAnotherControlRearmsTheBoxWithItsNewText) {
    QPushButton* first = controlAt({40, 50, 22, 22});
    QPushButton* second = controlAt({100, 50, 22, 22});
    popup.attach(first, "first");
    popup.attach(second, "old");
    // Attaching again replaces the text of the same control, so "old" must not turn up later.
    popup.attach(second, "second");
    mouseEnters(first);
    popup.onTimer();
    ASSERT_TRUE(popup.box()->isVisible());
    mouseLeaves(first);
    mouseEnters(second);
    // Text and position already belong to the second control, but the box stays hidden until a
    // full show delay has passed again.
    EXPECT_TRUE(popup.box()->isHidden());
    EXPECT_TRUE(popup.timer().isActive());
    EXPECT_EQ(popup.timer().interval(), popup.showDelay());
    EXPECT_EQ(popup.label()->text(), "second");
    EXPECT_EQ(popup.box()->x(), 100);
}

TEST_F(HintPopupTest, aWindowClosedWhileItsHintShowsLeavesAWorkingPopUp) {
    // While the hint shows, the box is a child of this window, and Qt deletes children with their
    // parent. The pop-up must therefore survive losing its control and window, and still have a
    // usable box for the next control.
    auto other = std::make_unique<QWidget>();
    other->resize(300, 200);
    other->show();
    auto* doomed = new QPushButton(other.get());
    doomed->setGeometry(10, 10, 22, 22);
    popup.attach(doomed, "goes with its window");
    mouseEnters(doomed);
    popup.onTimer();
    other.reset();
    popup.onTimer();  // the pending tick of the closed window does nothing

    QPushButton* control = controlAt({40, 50, 22, 22});
    popup.attach(control, "still here");
    mouseEnters(control);
    popup.onTimer();
    EXPECT_TRUE(popup.box()->isVisible());
    EXPECT_EQ(popup.box()->parentWidget(), &window);
}

TEST_F(HintPopupTest, setHintStyleColoursTheBoxAndItsText) {
    popup.setStyle(1000, 2000, true, QColor(0xD2, 0xCE, 0x9E), Qt::black, QColor(0xF8, 0xF2, 0xB6));
    QPushButton* control = controlAt({40, 50, 22, 22});
    popup.attach(control, "colours");
    mouseEnters(control);
    popup.onTimer();
    // Grabbing the window also renders its children, and the box's geometry is in the window's
    // coordinates, so it can index the picture directly.
    const QImage shot = window.grab().toImage();
    const QRect box = popup.box()->geometry();
    // For a box 18 high this is the third pixel row, near the left edge: inside the border and
    // clear of the centred text.
    EXPECT_EQ(QColor(shot.pixel(box.left() + 4, box.center().y() - 6)), QColor(0xD2, 0xCE, 0x9E));
    // A widget may take on its style's colours only when it is polished, so this is forced before
    // the palette is read.
    popup.label()->ensurePolished();
    EXPECT_EQ(popup.label()->palette().color(QPalette::WindowText), QColor(Qt::black));
}

}  // namespace
