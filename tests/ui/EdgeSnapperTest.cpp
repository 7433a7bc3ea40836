/*
 * Checks how a window position is pulled to the edges of a work area, first as plain arithmetic
 * over a table, then on a real main window being moved. The second test makes the settings
 * reachable through RConfig before the window exists, and flips the option between moves of the
 * same window.
 */
#include "ui/mainwindow/EdgeSnapper.h"

#include "core/TRConfig.h"
#include "tests/support/TempHome.h"
#include "ui/mainwindow/TMain.h"
#include "ui/style/ShippedTheme.h"

#include <gtest/gtest.h>

#include <QScreen>

#include <memory>

namespace {

struct SnapCase {
    const char* what;
    QPoint proposed;
    QPoint expected;
};

// A 452 x 500 window in a 1920 x 1040 work area that starts at (0, 40) (a top panel).
TEST(EdgeSnapperTest, WindowsWithin20PixelsOfAnEdgeSnapAndOthersStayWherePut) {
    // The bottom snap position is 40 + 1040 - 500 = 580. A top at 565 is 15 short and goes to 580;
    // a top at 900 hangs below and is pulled back to 580 as well.
    const QRect workArea(0, 40, 1920, 1040);
    const QSize window(452, 500);
    const SnapCase cases[] = {
        {"15 px from the left edge", {15, 300}, {0, 300}},
        {"25 px from the left edge", {25, 300}, {25, 300}},
        {"exactly 20 px from the left edge", {20, 300}, {0, 300}},
        {"15 px from the right edge", {1920 - 452 - 15, 300}, {1920 - 452, 300}},
        {"25 px from the right edge", {1920 - 452 - 25, 300}, {1920 - 452 - 25, 300}},
        {"15 px below the top edge", {600, 55}, {600, 40}},
        {"15 px above the bottom edge", {600, 40 + 1040 - 500 - 15}, {600, 40 + 1040 - 500}},
        {"in a corner", {10, 50}, {0, 40}},
        {"far from every edge", {700, 300}, {700, 300}},
        // A snap on one axis also pulls the other axis back inside the work area.
        {"snapped left while hanging below the screen", {10, 900}, {0, 40 + 1040 - 500}},
    };
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EdgeSnapper::snapToEdges(QRect(c.proposed, window), workArea), c.expected);
    }
}

TEST(EdgeSnapperTest, MovedMainWindowSnapsOnlyWhileTheEdgeOptionIsOn) {
    TempHome home;
    TRConfig config;
    RConfig = &config;
    {
        ShippedTheme theme;
        TMain window(theme.manager());
        window.show();
        const QRect area = window.screen()->availableGeometry();
        const QPoint nearLeft(area.left() + 15, area.top() + 200);
        const QPoint farLeft(area.left() + 25, area.top() + 200);

        config.cchKray = true;
        window.move(nearLeft);
        // Read straight after move(), with no wait: the snap must be done by the time the call
        // returns.
        EXPECT_EQ(window.pos().x(), area.left());
        window.move(farLeft);
        EXPECT_EQ(window.pos(), farLeft);

        config.cchKray = false;
        window.move(nearLeft);
        EXPECT_EQ(window.pos(), nearLeft);
    }
    // Cleared after the inner block, so the window and theme are destroyed while the settings can
    // still be reached.
    RConfig = nullptr;
}

}  // namespace
