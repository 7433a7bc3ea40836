/*
 * Listens to and asks every entry of the table, without choosing one, and leads all signals and
 * answers into the same slot. That slot keeps the last state and passes on changes only.
 */
#include "ui/mainwindow/ScreenLockWatch.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <array>

namespace {

struct ScreenSaver {
    const char* service;
    const char* path;
    const char* interface;
};

constexpr std::array<ScreenSaver, 3> kScreenSavers{{
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver"},
    {"org.freedesktop.ScreenSaver", "/ScreenSaver", "org.freedesktop.ScreenSaver"},
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver"},
}};

}  // namespace

ScreenLockWatch::ScreenLockWatch(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    // Subscribes before asking, so a change between the two steps is not missed.
    for (const ScreenSaver& saver : kScreenSavers) {
        // The empty service name accepts the signal from any sender with this path and interface.
        bus.connect(QString(), QString::fromLatin1(saver.path),
                    QString::fromLatin1(saver.interface), QStringLiteral("ActiveChanged"), this,
                    SLOT(activeChanged(bool)));
        QDBusMessage ask = QDBusMessage::createMethodCall(
            QString::fromLatin1(saver.service), QString::fromLatin1(saver.path),
            QString::fromLatin1(saver.interface), QStringLiteral("GetActive"));
        // Only a running screen saver answers; none is started for the question.
        ask.setAutoStartService(false);
        // Does not wait for the reply, so the start is not held up; a failed call never reaches
        // the slot, and locked_ keeps its value.
        bus.callWithCallback(ask, this, SLOT(activeChanged(bool)));
    }
}

void ScreenLockWatch::activeChanged(bool active) {
    // One change may arrive under several names; only the first emits. The field is set before the
    // signal, so a receiver that calls locked() gets the new state.
    if (active != locked_) {
        locked_ = active;
        Q_EMIT lockedChanged(locked_);
    }
}
