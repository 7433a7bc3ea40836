#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QProcess;

// A real window manager (openbox) on the test's X display, for tests of stacking, minimising and
// the tray, with what it tells on the root window and the clients' windows (read with xprop).
class WindowManager {
public:
    // Starts openbox and waits until it manages the display; a failure is a test failure.
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // A property of `window` (none: the root window) as xprop prints it.
    static QString property(const char* name, WId window = 0);
    // The client windows from bottom to top, as the window manager stacks them.
    static QList<WId> stackingOrder();
    static bool managed(WId window) { return stackingOrder().contains(window); }
    // The window's ICCCM state ("Normal", "Iconic"), empty while it is withdrawn.
    static QString state(WId window);

private:
    QProcess* openbox_;
};
