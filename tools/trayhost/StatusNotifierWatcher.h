#pragma once

#include <QDBusConnection>
#include <QMutex>
#include <QObject>
#include <QStringList>

class QDBusServiceWatcher;

// The desktop panel's side of the StatusNotifierItem protocol, as a panel offers it on the
// session bus under "org.kde.StatusNotifierWatcher" at "/StatusNotifierWatcher": it says a host
// is there, so that a program's tray icon registers, and keeps the icons registered (by their bus
// names) until their owners leave `bus`. It may answer on a thread of its own while another reads
// `items()`.
class StatusNotifierWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    explicit StatusNotifierWatcher(const QDBusConnection& bus);

    QStringList items() const;
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service);
    void RegisterStatusNotifierHost(const QString&) {}

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    void ownerLeft(const QString& service);

    QDBusServiceWatcher* owners_;
    mutable QMutex mutex_;
    QStringList items_;
};
