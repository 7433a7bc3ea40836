/*
 * Subscribes a separate session-bus connection to the player's property changes and merges each
 * announcement into learnt, where a newer value replaces the older one.
 */
#include "tests/settings/MediaControls.h"

#include "ui/desktop/MprisService.h"

namespace {
constexpr const char* kConnection = "desktop";
}  // namespace

MediaControls::MediaControls()
    : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnection)) {
    bus_.connect(MprisService::kServiceName, MprisService::kObjectPath,
                 "org.freedesktop.DBus.Properties", "PropertiesChanged", this,
                 SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
}

MediaControls::~MediaControls() {
    // Qt keeps the connection under its name, so it is released by name and a later instance opens
    // a new one.
    QDBusConnection::disconnectFromBus(kConnection);
}

void MediaControls::propertiesChanged(const QString&, const QVariantMap& changed,
                                      const QStringList&) {
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        learnt.insert(it.key(), it.value());
    }
}
