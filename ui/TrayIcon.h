#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class QDBusServiceWatcher;
class QSystemTrayIcon;
class QWidget;

// Hiding the main window into the desktop's notification area. The icon (the program's icon,
// tooltip "Tunavox") exists only while the window is hidden there: a left click brings the window
// back, a right click opens the tray menu at the pointer. Qt speaks the StatusNotifierItem
// protocol of current desktops (or the older X11 tray). A desktop without a notification area
// gets a normal minimise instead, so the window can never be lost; and should the desktop's
// notification area go away while the window is hidden in it (a panel that ends or restarts), the
// window comes back minimised. However the window comes back (a second start of the program, the
// desktop's media controls), the icon goes. UI thread only.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    using MenuHook = std::function<void(QPoint globalPos)>;

    explicit TrayIcon(QWidget& window);
    // What a right click on the icon opens (the tray menu, made after the icon).
    void setMenu(MenuHook openMenu) { openMenu_ = std::move(openMenu); }

    void hideToTray();
    void restoreFromTray();
    bool iconShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchTheHost();
    void hostLeft();

    QWidget& window_;
    MenuHook openMenu_;
    QSystemTrayIcon* icon_ = nullptr;           // made on first use, child of this
    QDBusServiceWatcher* hostWatch_ = nullptr;  // made with the icon, child of this
};
