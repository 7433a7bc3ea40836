#include "tools/trayhost/StatusNotifierWatcher.h"

#include <QMutexLocker>

QStringList StatusNotifierWatcher::items() const {
    const QMutexLocker lock(&mutex_);
    return items_;
}

void StatusNotifierWatcher::RegisterStatusNotifierItem(const QString& service) {
    {
        const QMutexLocker lock(&mutex_);
        items_ << service;
    }
    Q_EMIT StatusNotifierItemRegistered(service);
}
