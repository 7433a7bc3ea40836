/*
 * Serves the root interface: raising and quitting go to MprisService, while the MIME type list is
 * fixed here.
 */
#include "ui/desktop/MprisRootAdaptor.h"

#include "ui/desktop/MprisService.h"

// MprisService keeps no pointer to this object, so the parent link alone deletes it; service must
// not be null.
MprisRootAdaptor::MprisRootAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(*service) {}

void MprisRootAdaptor::Raise() {
    service_.raise();
}

void MprisRootAdaptor::Quit() {
    service_.quit();
}

QStringList MprisRootAdaptor::mimeTypes() const {
    return {QStringLiteral("audio/mpeg"),     QStringLiteral("audio/aac"),
            QStringLiteral("audio/aacp"),     QStringLiteral("audio/ogg"),
            QStringLiteral("audio/opus"),     QStringLiteral("audio/flac"),
            QStringLiteral("audio/x-wav"),    QStringLiteral("audio/x-mpegurl"),
            QStringLiteral("audio/x-scpls"),  QStringLiteral("application/vnd.apple.mpegurl"),
            QStringLiteral("application/ogg")};
}
