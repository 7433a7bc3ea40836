// Hiding into the tray and coming back with a real window manager (openbox) on an X display and a
// desktop panel's notification area on a private session bus: what the user sees of the program's
// windows, read from the window manager's side.
#include "ui/desktop/TrayIcon.h"

#include "tests/support/FindPart.h"
#include "tests/support/WaitFor.h"
#include "tests/support/WindowManager.h"
#include "tests/ui/TrayFixture.h"
#include "tools/trayhost/StatusNotifierWatcher.h"
#include "ui/dialogs/THotKeys.h"
#include "ui/dialogs/TMessager.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QPushButton>

#include <memory>

namespace {

class TrayWindowManagerTest : public TrayFixture {
protected:
    static void SetUpTestSuite() {
        TrayFixture::SetUpTestSuite();
        windowManager = new WindowManager;
    }
    static void TearDownTestSuite() {
        delete windowManager;
        windowManager = nullptr;
        TrayFixture::TearDownTestSuite();
    }
    void SetUp() override {
        TrayFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        window->show();
        ASSERT_TRUE(waitFor([&] { return WindowManager::state(window->winId()) == "Normal"; }))
            << "the window manager maps the window";
    }

    void minimiseButton() { part<QPushButton>(*window, "BtnSvernut")->click(); }
    // Into the tray with the minimise button, until the icon is on the panel.
    void hideIntoTheTray() {
        config.cCheckTray = true;
        const qsizetype before = watcher->items().size();
        minimiseButton();
        ASSERT_TRUE(waitFor([&] { return watcher->items().size() > before; }, 10000));
    }
    // The panel's left click on the icon.
    void clickIcon() {
        desktop->call(QDBusMessage::createMethodCall(watcher->items().last(), "/StatusNotifierItem",
                                                     "org.kde.StatusNotifierItem", "Activate")
                          << 10 << 10,
                      QDBus::NoBlock);
    }
    static bool onScreen(QWidget& shown) {
        return shown.isVisible() && WindowManager::state(shown.winId()) == "Normal";
    }
    static bool offScreen(QWidget& hidden) {
        return !hidden.isVisible() && WindowManager::state(hidden.winId()).isEmpty();
    }

    static WindowManager* windowManager;
};

WindowManager* TrayWindowManagerTest::windowManager = nullptr;

// The tool windows and the notice on screen go into the tray with the main window, and come back
// where they were when it does; one that was closed stays closed. The main window keeps the
// keyboard.
TEST_F(TrayWindowManagerTest,
       TheWindowsOnScreenGoIntoTheTrayWithTheMainWindowAndComeBackAsTheyWere) {
    auto* shortcuts = new THotKeys(&theme.manager(), window.get());
    auto* notice = new TMessager(&theme.manager(), window.get());
    auto* closed = new THotKeys(&theme.manager(), window.get());
    shortcuts->showCentred();
    shortcuts->move(shortcuts->pos() + QPoint(-150, 60));
    notice->Shows("A notice");
    closed->winId();
    ASSERT_TRUE(waitFor([&] { return onScreen(*shortcuts) && onScreen(*notice); }));
    const QRect shortcutsPlace = shortcuts->frameGeometry();
    const QRect noticePlace = notice->frameGeometry();

    hideIntoTheTray();
    EXPECT_TRUE(waitFor([&] {
        return offScreen(*window) && offScreen(*shortcuts) && offScreen(*notice);
    })) << "a window of the program stays on screen";

    clickIcon();
    EXPECT_TRUE(waitFor([&] {
        return onScreen(*window) && onScreen(*shortcuts) && onScreen(*notice);
    })) << "a window did not come back";
    EXPECT_EQ(shortcuts->frameGeometry(), shortcutsPlace);
    EXPECT_EQ(notice->frameGeometry(), noticePlace);
    EXPECT_FALSE(closed->isVisible());
    EXPECT_FALSE(tray->iconShown());
    EXPECT_TRUE(waitFor([&] { return window->isActiveWindow(); }, 10000));
}

// Minimised by its button, then restored by the window manager (as a task bar does): hidden into
// the tray later, the window comes back from the icon as a normal window, not minimised.
TEST_F(TrayWindowManagerTest, AfterAnEarlierMinimiseTheWindowComesBackFromTheTrayNotMinimised) {
    config.cCheckTray = false;
    minimiseButton();
    ASSERT_TRUE(waitFor([&] { return WindowManager::state(window->winId()) == "Iconic"; }));
    QProcess activate;
    activate.start("xdotool", {"windowactivate", QString::number(window->winId())});
    ASSERT_TRUE(activate.waitForFinished(10000));
    ASSERT_TRUE(waitFor([&] { return onScreen(*window) && !window->isMinimized(); }))
        << "the window manager restores it";

    hideIntoTheTray();
    ASSERT_TRUE(waitFor([&] { return offScreen(*window); }));
    clickIcon();
    EXPECT_TRUE(waitFor([&] { return onScreen(*window); })) << "the window came back minimised";
    EXPECT_FALSE(window->isMinimized());
}

}  // namespace
