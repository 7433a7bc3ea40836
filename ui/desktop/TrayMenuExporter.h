#pragma once

#include <QDBusVariant>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// One entry of a menu on the bus: (id, properties, children), children as variants of the same.
struct DBusMenuLayout {
    int id = 0;
    QVariantMap properties;
    QList<QDBusVariant> children;
};
// An entry's properties alone: (id, properties).
struct DBusMenuItem {
    int id = 0;
    QVariantMap properties;
};
// One event of a group: (id, event, data, timestamp).
struct DBusMenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};

class QDBusArgument;
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuLayout& layout);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuLayout& layout);
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuItem& item);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuItem& item);
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuEvent& event);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuEvent& event);

// The tray menu's entries on the session bus as "com.canonical.dbusmenu", so that a desktop panel
// draws the menu itself (in its own look, where the program's themed pop-up cannot go, as on
// Wayland) and sends back the entry chosen. Entries are read from `entries` at every request
// (their texts in the active language); `changed()` tells the panel to read them again. An entry
// runs on the panel's "clicked" event. UI thread only.
class TrayMenuExporter : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)
public:
    struct Entry {
        QString label;
        bool enabled = true;
        std::function<void()> run;
    };
    using Entries = std::function<QList<Entry>()>;

    explicit TrayMenuExporter(Entries entries, QObject* parent = nullptr);
    static void registerTypes();

    // The entries' texts or states changed: the panel reads the layout again.
    void changed();

    uint version() const { return 3; }
    QString textDirection() const { return QStringLiteral("ltr"); }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

public Q_SLOTS:
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   DBusMenuLayout& layout);
    QList<DBusMenuItem> GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    QList<int> EventGroup(const QList<DBusMenuEvent>& events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

Q_SIGNALS:
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    // Entry ids count from 1; 0 is the menu itself.
    QVariantMap propertiesOf(int id, const QList<Entry>& entries) const;
    bool trigger(int id, const QString& eventId);

    Entries entries_;
    uint revision_ = 1;
};

Q_DECLARE_METATYPE(DBusMenuLayout)
Q_DECLARE_METATYPE(DBusMenuItem)
Q_DECLARE_METATYPE(DBusMenuEvent)
