/*
 * Keeps the list of registered tray icons and announces on the bus when one comes or goes.
 * Registering adds the name and starts watching its owner; ownerLeft() undoes both once the owner
 * leaves the bus.
 */
#include "tools/trayhost/StatusNotifierWatcher.h"

#include <QDBusServiceWatcher>
#include <QMutexLocker>

StatusNotifierWatcher::StatusNotifierWatcher(const QDBusConnection& bus)
    : owners_(new QDBusServiceWatcher(QString(), bus, QDBusServiceWatcher::WatchForUnregistration,
                                      this)) {
    connect(owners_, &QDBusServiceWatcher::serviceUnregistered, this,
            &StatusNotifierWatcher::ownerLeft);
}

QStringList StatusNotifierWatcher::items() const {
    const QMutexLocker lock(&mutex_);
    return items_;
}

void StatusNotifierWatcher::RegisterStatusNotifierItem(const QString& service) {
    {
        // The lock ends before the signal is emitted: a slot that calls items() directly would
        // otherwise wait forever on this non-recursive mutex.
        const QMutexLocker lock(&mutex_);
        items_ << service;
    }
    owners_->addWatchedService(service);
    Q_EMIT StatusNotifierItemRegistered(service);
}

void StatusNotifierWatcher::ownerLeft(const QString& service) {
    owners_->removeWatchedService(service);
    {
        const QMutexLocker lock(&mutex_);
        items_.removeAll(service);
    }
    Q_EMIT StatusNotifierItemUnregistered(service);
}
