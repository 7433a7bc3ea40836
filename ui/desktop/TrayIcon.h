#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class PlayerModel;
class QDBusServiceWatcher;
class QSystemTrayIcon;
class QWidget;
class StatusNotifierItem;
class Tmenutray;
class TrayMenuExporter;

// Hiding the main window into the desktop's notification area. The icon (the program's icon,
// tooltip "Tunavox") exists only while the window is hidden there: a left click brings the window
// back, a right click opens the tray menu. A panel that speaks the StatusNotifierItem protocol
// gets the program's own item (StatusNotifierItem) with the tray menu's entries on the bus, which
// it may draw itself; where it asks the program for the menu at a point, the themed menu opens
// there. An older X11 tray gets Qt's icon, whose right click opens the menu at the pointer. A
// desktop without a notification area gets a normal minimise instead, so the window can never be
// lost; and should the panel's notification area leave the bus while the window is hidden in it
// (a panel that ends or restarts), the window comes back minimised. However the window comes back
// (a second start of the program, the desktop's media controls), the icon goes. The program's
// other windows that were on screen go into the tray with the window and come back with it, as
// they were. While hidden, the icon tells what plays (its picture, its tool tip) and the menu
// offers Play or Pause as the window's buttons do. UI thread only.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    using MenuSource = std::function<Tmenutray&()>;

    explicit TrayIcon(QWidget& window);
    // The tray menu, made on first use (after the icon).
    void setMenu(MenuSource menu) { menu_ = std::move(menu); }

    void hideToTray();
    void restoreFromTray();
    bool iconShown() const;
    // The icon's picture and tool tip, and the menu's Play and Pause, follow what `player` does
    // (TrayStatus); its changes come queued.
    void follow(PlayerModel& player);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Tmenutray* trayMenu();
    void openMenu(QPoint at);
    void showItem();
    void showQtIcon();
    void hideIcons();
    void showPlayerState();
    void offerPlayPause(Tmenutray& menu) const;
    void hideWindowsWith();
    void showWindowsHiddenWith();
    void watchTheHost();
    void hostLeft();

    QWidget& window_;
    MenuSource menu_;
    TrayMenuExporter* exporter_ = nullptr;  // the menu on the bus, with the item
    Tmenutray* menuFollowed_ = nullptr;     // the menu whose texts the exporter follows
    Tmenutray* menuSeen_ = nullptr;         // the menu made last, whose entries are offered
    QPointer<PlayerModel> player_;
    StatusNotifierItem* item_ = nullptr;        // made on first use, child of this
    QSystemTrayIcon* icon_ = nullptr;           // made on first use, child of this
    QDBusServiceWatcher* hostWatch_ = nullptr;  // made with the item, child of this
    QList<QPointer<QWidget>> hiddenWith_;       // the windows that went into the tray with it
};
