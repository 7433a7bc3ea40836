#include "playback/XspfPlaylist.h"

#include <QXmlStreamReader>

QList<QByteArray> XspfPlaylist::entries(const QByteArray& body) {
    QList<QByteArray> addresses;
    QXmlStreamReader xml(body);
    int trackDepth = 0;
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("track")) {
            ++trackDepth;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("track")) {
            --trackDepth;
        } else if (xml.isStartElement() && trackDepth > 0 &&
                   xml.name() == QLatin1String("location")) {
            const QByteArray address = xml.readElementText().trimmed().toUtf8();
            if (!address.isEmpty()) {
                addresses.append(address);
            }
        }
    }
    return addresses;
}
