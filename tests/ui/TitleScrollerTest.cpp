#include "ui/TitleScroller.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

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
    QLabel* first = new QLabel(&area);
    QLabel* second = new QLabel(&area);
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

}  // namespace
