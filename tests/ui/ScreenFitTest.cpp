#include "ui/mainwindow/ScreenFit.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
    const char* what;
    QRect stored;
    QRect expected;
};

// Two monitors side by side: 1920 x 1080 with a 40 px top panel, then 1280 x 1024 to its right.
TEST(ScreenFitTest, StoredGeometriesAreBroughtInsideThePresentWorkAreas) {
    const QList<QRect> areas{QRect(0, 40, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    const FitCase cases[] = {
        {"inside the first screen: kept", {100, 200, 452, 600}, {100, 200, 452, 600}},
        {"inside the second screen: kept", {2500, 100, 452, 800}, {2500, 100, 452, 800}},
        {"below the panel's edge: moved down", {100, 10, 452, 600}, {100, 40, 452, 600}},
        {"past the bottom: moved up", {100, 900, 452, 600}, {100, 480, 452, 600}},
        {"straddling both, mostly on the second: on the second",
         {1800, 100, 452, 600},
         {1920, 100, 452, 600}},
        {"higher than the screen: cut to its height", {100, 40, 452, 1600}, {100, 40, 452, 1040}},
        {"monitor gone (far right): on the primary screen",
         {5000, 300, 452, 600},
         {1920 - 452, 300, 452, 600}},
        {"monitor gone (left of all): on the primary screen",
         {-1500, -800, 452, 700},
         {0, 40, 452, 700}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ScreenFit::fit(c.stored, areas, 400), c.expected);
    }
}

TEST(ScreenFitTest, ScaleDoubledOnALowScreenFitsTheWindowButKeepsItsMinimumHeight) {
    // 1600 x 1200 pixels at scale 2: an 800 x 600 desktop; the stored window was 452 x 800 at
    // (574, 375) on a larger desktop.
    const QList<QRect> doubled{QRect(0, 0, 800, 600)};
    EXPECT_EQ(ScreenFit::fit({574, 375, 452, 800}, doubled, 400), QRect(348, 0, 452, 600));
    // A work area lower than the window may go keeps the minimum, from the area's top.
    const QList<QRect> low{QRect(0, 0, 800, 300)};
    EXPECT_EQ(ScreenFit::fit({574, 375, 452, 800}, low, 400), QRect(348, 0, 452, 400));
    // Narrower than the window: its left edge, with the window's own buttons, stays on screen.
    const QList<QRect> narrow{QRect(0, 0, 400, 600)};
    EXPECT_EQ(ScreenFit::fit({300, 0, 452, 500}, narrow, 400), QRect(0, 0, 452, 500));
}

TEST(ScreenFitTest, WithoutAnyScreenTheStoredGeometryIsKept) {
    EXPECT_EQ(ScreenFit::fit({5000, 300, 452, 600}, {}, 400), QRect(5000, 300, 452, 600));
}

}  // namespace
