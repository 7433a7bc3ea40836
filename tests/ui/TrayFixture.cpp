/*
 * Plays the panel's side of the tray for a whole suite and builds the player's side anew for each
 * test. The bus connection, the watcher and its thread are static, so the tests of a suite share
 * one list of items. The window and its tray icon live from SetUp to TearDown.
 */
#include "tests/ui/TrayFixture.h"

#include "tools/trayhost/StatusNotifierWatcher.h"
#include "ui/desktop/TrayIcon.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QThread>

namespace {
constexpr const char* kConnection = "desktop";
}  // namespace

QDBusConnection* TrayFixture::desktop = nullptr;
StatusNotifierWatcher* TrayFixture::watcher = nullptr;
QThread* TrayFixture::panelThread = nullptr;

void TrayFixture::SetUpTestSuite() {
    desktop = new QDBusConnection(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnection));
    watcher = new StatusNotifierWatcher(*desktop);
    desktop->registerObject("/StatusNotifierWatcher", watcher, QDBusConnection::ExportAllContents);
    // Moved after registering: the bus's helper objects for it are its children.
    panelThread = new QThread;
    panelThread->start();
    watcher->moveToThread(panelThread);
    // The name is taken last, so whoever sees it appear finds the object registered and its thread
    // started.
    desktop->registerService("org.kde.StatusNotifierWatcher");
}

void TrayFixture::TearDownTestSuite() {
    desktop->unregisterObject("/StatusNotifierWatcher");
    // The watcher goes on its own thread, as its last act.
    QObject::connect(panelThread, &QThread::finished, watcher, &QObject::deleteLater);
    panelThread->quit();
    // Once this returns, the watcher's deferred deletion has run and its pointer can be dropped.
    panelThread->wait();
    watcher = nullptr;
    delete panelThread;
    panelThread = nullptr;
    delete desktop;
    desktop = nullptr;
    QDBusConnection::disconnectFromBus(kConnection);
}

void TrayFixture::SetUp() {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run on an X display";
    ASSERT_TRUE(desktop->isConnected()) << "run under dbus-run-session";
    RConfig = &config;
    MyLang = &lang;
    window = std::make_unique<TMain>(theme.manager());
    window->windowsCreated();
    tray = new TrayIcon(*window);
    window->setHideToTray([this] { tray->hideToTray(); });
}

void TrayFixture::TearDown() {
    // The tray icon belongs to the window and goes with it, while both globals are still set.
    window.reset();
    MyLang = nullptr;
    RConfig = nullptr;
}
