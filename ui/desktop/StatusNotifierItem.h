#pragma once

#include <QByteArray>
#include <QDBusObjectPath>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QDBusServiceWatcher;
class TrayMenuExporter;

// One picture of an icon on the bus: (width, height, ARGB32 pixels in network byte order).
struct SniPixmap {
    int width = 0;
    int height = 0;
    QByteArray pixels;
};
using SniPixmaps = QList<SniPixmap>;
// A tool tip: (icon name, icon pixmaps, title, text).
struct SniToolTip {
    QString iconName;
    SniPixmaps pixmaps;
    QString title;
    QString text;
};

// The program's icon in a desktop panel that speaks the StatusNotifierItem protocol (KDE, GNOME
// with its extension, LXQt, XFCE, Sway's bars...): a bus name "org.kde.StatusNotifierItem-<pid>-1"
// with the item at "/StatusNotifierItem" and, when a menu is given, its entries at "/MenuBar"
// (com.canonical.dbusmenu), so the panel can draw them. Qt's own tray icon loses the position a
// panel gives with a request for the menu and exports no menu for a themed pop-up; this item
// hands both on. Shown, it registers with the panel's watcher, and again when the watcher
// returns; hidden, it leaves the bus. UI thread only.
class StatusNotifierItem : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ noName)
    Q_PROPERTY(SniPixmaps IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ noName)
    Q_PROPERTY(SniPixmaps OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ noName)
    Q_PROPERTY(SniPixmaps AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ noName)
    Q_PROPERTY(SniToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
public:
    struct Hooks {
        std::function<void()> activate;              // a left click on the icon
        std::function<void(QPoint at)> contextMenu;  // the menu asked for, at a screen point
    };
    // `menu` may be null: the panel then asks for the menu with ContextMenu.
    StatusNotifierItem(const QIcon& icon, const QString& toolTip, Hooks hooks,
                       TrayMenuExporter* menu, QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    // True while a panel's watcher is on the session bus.
    static bool panelPresent();

    void show();
    void hide();
    // A new picture and tool tip text (plain; panels that read it as markup get it escaped).
    void setLook(const QIcon& icon, const QString& toolTipText);
    bool isShown() const { return shown_; }
    QString serviceName() const { return serviceName_; }

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return QStringLiteral("tunavox"); }
    QString title() const { return QStringLiteral("Tunavox"); }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString noName() const { return {}; }
    SniPixmaps noPixmaps() const { return {}; }
    SniPixmaps iconPixmap() const { return pixmaps_; }
    SniToolTip toolTip() const;
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const;

public Q_SLOTS:
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString& orientation);

Q_SIGNALS:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);
    void NewMenu();

private:
    void registerWithWatcher();

    SniPixmaps pixmaps_;
    QString toolTip_;
    QString toolTipText_;
    Hooks hooks_;
    TrayMenuExporter* menu_;
    QString serviceName_;
    QDBusServiceWatcher* watcher_;
    bool shown_ = false;
};

Q_DECLARE_METATYPE(SniPixmap)
Q_DECLARE_METATYPE(SniToolTip)
