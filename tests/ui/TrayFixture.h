#pragma once

#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "tests/support/TempHome.h"
#include "ui/mainwindow/TMain.h"
#include "ui/style/ShippedTheme.h"

#include <gtest/gtest.h>

#include <memory>

class QDBusConnection;
class QThread;
class StatusNotifierWatcher;
class TrayIcon;

// The tray's tests on an X display with a private session bus. For the suite the fixture plays
// the desktop panel's side there: a StatusNotifierItem watcher and host on a bus connection of its
// own ("desktop"), answering on a thread of its own as a panel in another process would (the
// player asks it with blocking calls from its UI thread). For each test it makes the main window
// (not shown) with its tray icon, connected as the start-up connects them.
class TrayFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static QDBusConnection* desktop;
    static StatusNotifierWatcher* watcher;
    TempHome home;
    TRConfig config;
    TMyLang lang{"en"};
    ShippedTheme theme;
    std::unique_ptr<TMain> window;
    TrayIcon* tray = nullptr;  // owned by the window

private:
    static QThread* panelThread;
};
