/*
 * Answers a panel's layout, property and event requests by calling the entries callback afresh and
 * numbering what it returns. The three reading calls share propertiesOf, while Event and
 * EventGroup go through trigger, which queues the chosen entry's action. A change raises the
 * revision and signals it, and GetLayout returns that number with its layout. The stream operators
 * fix the wire format, so each reading one must take the fields in the order its writing partner
 * puts them.
 */
#include "ui/desktop/TrayMenuExporter.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QTimer>

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuLayout& layout) {
    arg.beginStructure();
    arg << layout.id << layout.properties;
    // Children travel as variants because a D-Bus signature cannot describe a structure that
    // contains itself.
    arg.beginArray(qMetaTypeId<QDBusVariant>());
    for (const QDBusVariant& child : layout.children) {
        arg << child;
    }
    arg.endArray();
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuLayout& layout) {
    arg.beginStructure();
    arg >> layout.id >> layout.properties;
    arg.beginArray();
    layout.children.clear();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        layout.children << child;
    }
    arg.endArray();
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuItem& item) {
    arg.beginStructure();
    arg << item.id << item.properties;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuItem& item) {
    arg.beginStructure();
    arg >> item.id >> item.properties;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuEvent& event) {
    arg.beginStructure();
    arg << event.id << event.eventId << event.data << event.timestamp;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuEvent& event) {
    arg.beginStructure();
    arg >> event.id >> event.eventId >> event.data >> event.timestamp;
    arg.endStructure();
    return arg;
}

TrayMenuExporter::TrayMenuExporter(Entries entries, QObject* parent)
    : QObject(parent), entries_(std::move(entries)) {
    registerTypes();
}

// QtDBus can only carry custom types in slot arguments and replies once they are registered, and a
// list counts as a type of its own.
void TrayMenuExporter::registerTypes() {
    qDBusRegisterMetaType<DBusMenuLayout>();
    qDBusRegisterMetaType<DBusMenuItem>();
    qDBusRegisterMetaType<QList<DBusMenuItem>>();
    qDBusRegisterMetaType<DBusMenuEvent>();
    qDBusRegisterMetaType<QList<DBusMenuEvent>>();
    qDBusRegisterMetaType<QList<int>>();
}

void TrayMenuExporter::changed() {
    // Raised before sending, so the first change announces 2 and a GetLayout that follows returns
    // 2 as well; parent 0 marks the whole menu as changed.
    Q_EMIT LayoutUpdated(++revision_, 0);
}

QVariantMap TrayMenuExporter::propertiesOf(int id, const QList<Entry>& entries) const {
    if (id == 0) {
        return {{QStringLiteral("children-display"), QStringLiteral("submenu")}};
    }
    // Callers check that the id lies between 0 and the entry count; id 3 reads index 2.
    const Entry& entry = entries.at(id - 1);
    return {{QStringLiteral("type"), QStringLiteral("standard")},
            {QStringLiteral("label"), entry.label},
            {QStringLiteral("enabled"), entry.enabled},
            {QStringLiteral("visible"), true}};
}

// The menu is flat: its entries are the children of the root, whatever depth is asked for.
uint TrayMenuExporter::GetLayout(int parentId, int recursionDepth, const QStringList&,
                                 DBusMenuLayout& layout) {
    // One snapshot serves both the range check and the reading, so the count cannot shift between
    // them.
    const QList<Entry> entries = entries_();
    layout = {};
    if (parentId < 0 || parentId > entries.size()) {
        return revision_;
    }
    layout.id = parentId;
    layout.properties = propertiesOf(parentId, entries);
    // Depth 0 asks for the root's properties alone; any other depth, -1 included, lists the
    // entries. A request for entry 2 gets its properties and no children.
    if (parentId == 0 && recursionDepth != 0) {
        for (int id = 1; id <= entries.size(); ++id) {
            layout.children << QDBusVariant(
                QVariant::fromValue(DBusMenuLayout{id, propertiesOf(id, entries), {}}));
        }
    }
    return revision_;
}

QList<DBusMenuItem> TrayMenuExporter::GetGroupProperties(const QList<int>& ids,
                                                         const QStringList&) {
    const QList<Entry> entries = entries_();
    QList<DBusMenuItem> items;
    for (int id : ids) {
        // Unknown ids are left out, so the reply can be shorter than the request.
        if (id >= 0 && id <= entries.size()) {
            items << DBusMenuItem{id, propertiesOf(id, entries)};
        }
    }
    return items;
}

QDBusVariant TrayMenuExporter::GetProperty(int id, const QString& name) {
    const QList<Entry> entries = entries_();
    if (id < 0 || id > entries.size()) {
        return QDBusVariant(QVariant());
    }
    return QDBusVariant(propertiesOf(id, entries).value(name));
}

void TrayMenuExporter::Event(int id, const QString& eventId, const QDBusVariant&, uint) {
    trigger(id, eventId);
}

// Returns the ids that match no entry. A disabled entry, or an event other than a click, still
// counts as known and is not reported.
QList<int> TrayMenuExporter::EventGroup(const QList<DBusMenuEvent>& events) {
    QList<int> unknown;
    for (const DBusMenuEvent& event : events) {
        if (!trigger(event.id, event.eventId)) {
            unknown << event.id;
        }
    }
    return unknown;
}

bool TrayMenuExporter::AboutToShow(int) {
    return false;  // the entries are always up to date
}

QList<int> TrayMenuExporter::AboutToShowGroup(const QList<int>&, QList<int>& idErrors) {
    idErrors.clear();
    return {};
}

// The entry runs after the call has been answered: closing the program from the menu must not
// leave the panel waiting for a reply.
bool TrayMenuExporter::trigger(int id, const QString& eventId) {
    const QList<Entry> entries = entries_();
    if (id < 1 || id > entries.size()) {
        return false;
    }
    // The enabled state is read again here, so a click on a menu the panel drew earlier cannot run
    // an entry disabled since.
    if (eventId == QLatin1String("clicked") && entries.at(id - 1).enabled) {
        // The action is copied into the lambda because the snapshot is gone when the timer fires;
        // with this as context, a destroyed exporter drops the pending run.
        QTimer::singleShot(0, this, [run = entries.at(id - 1).run] { run(); });
    }
    return true;
}
