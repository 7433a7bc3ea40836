// The main window's animation timers and a locked screen, on a private session bus on which the
// test plays the desktop's screen saver.
#include "tests/support/WaitFor.h"
#include "ui/mainwindow/UnseenPause.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace {

// The screen saver's side, on a connection of its own.
class ScreenSaverService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // A connection of its own makes the signals arrive from another bus client, as a real
    // desktop's would.
    ScreenSaverService()
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                             QStringLiteral("screensaver"))) {}
    ~ScreenSaverService() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("screensaver"));
    }

    // Makes GetActive() callable under the interface named in Q_CLASSINFO. A false result means
    // that the name or the path could not be registered.
    bool serve() {
        return bus_.registerService(QStringLiteral("org.freedesktop.ScreenSaver")) &&
               bus_.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), this,
                                   QDBusConnection::ExportScriptableSlots);
    }

    // Needs no serve() before it: a signal can be sent without owning a name, and the first test
    // relies on that.
    void announce(const QString& path, const QString& interface, bool nowActive) {
        QDBusMessage signal =
            QDBusMessage::createSignal(path, interface, QStringLiteral("ActiveChanged"));
        signal << nowActive;
        bus_.send(signal);
    }

    // Only the answer to GetActive(); changing it sends no signal, so announce() has to follow.
    bool active = false;

public Q_SLOTS:
    Q_SCRIPTABLE bool GetActive() const { return active; }

private:
    QDBusConnection bus_;
};

class ScreenLockTest : public ::testing::Test {
protected:
    ScreenLockTest() { timer.setInterval(40); }

    // The window shown, its pause made and the timer started as the main window does.
    void start() {
        window.resize(200, 100);
        window.show();
        // UnseenPause judges whether the window is seen, so it is made only once the window is
        // really exposed.
        ASSERT_TRUE(waitFor([&] { return window.windowHandle()->isExposed(); }));
        pause = std::make_unique<UnseenPause>(window);
        pause->watch(&timer);
        // Each tick asks admit(), which stops the timer when the window is unseen; this catches a
        // lock that was there before the timer started.
        QObject::connect(&timer, &QTimer::timeout, [this] { pause->admit(&timer); });
        timer.start();
    }

    ScreenSaverService saver;
    QWidget window;
    QTimer timer;
    // Declared last and so destroyed first, while the window and timer it was given still exist.
    std::unique_ptr<UnseenPause> pause;
};

TEST_F(ScreenLockTest, TimersStopWhileTheScreenSaverIsActiveAndRunAgainAfter) {
    start();
    const struct {
        const char* path;
        const char* interface;
    } savers[] = {
        {"/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver"},
        {"/ScreenSaver", "org.freedesktop.ScreenSaver"},
        {"/org/gnome/ScreenSaver", "org.gnome.ScreenSaver"},
    };
    // Desktops differ in path and interface. Each round locks and unlocks, so the next one starts
    // with a running timer.
    for (const auto& s : savers) {
        SCOPED_TRACE(s.path);
        ASSERT_TRUE(timer.isActive());
        saver.announce(s.path, s.interface, true);
        EXPECT_TRUE(waitFor([&] { return !timer.isActive(); }));
        EXPECT_FALSE(pause->windowSeen());
        saver.announce(s.path, s.interface, false);
        EXPECT_TRUE(waitFor([&] { return timer.isActive(); }));
    }
}

TEST_F(ScreenLockTest, AScreenAlreadyLockedAtTheStartStopsTheTimersUntilItIsUnlocked) {
    // Both the state and the service must be in place before start(): no ActiveChanged is sent for
    // a lock that already exists, so it can only be learnt by asking.
    saver.active = true;
    ASSERT_TRUE(saver.serve());
    start();
    EXPECT_TRUE(waitFor([&] { return !timer.isActive(); })) << "its first tick stops it";
    saver.active = false;
    saver.announce(QStringLiteral("/org/freedesktop/ScreenSaver"),
                   QStringLiteral("org.freedesktop.ScreenSaver"), false);
    EXPECT_TRUE(waitFor([&] { return timer.isActive(); }));
}

}  // namespace

#include "ScreenLockTest.moc"
