/*
 * Turns an XSPF document into playlist entries in one forward pass. items() looks for track start
 * tags and hands its reader to readTrack(), which consumes the track and appends its entries;
 * entries() reduces the same result to addresses.
 */
#include "playback/XspfPlaylist.h"

#include "core/OutsideText.h"

#include <QXmlStreamReader>

namespace {

// The track's texts, read up to its end tag (or the document's end or error).
void readTrack(QXmlStreamReader& xml, QList<PlaylistEntry>& entries) {
    QList<QByteArray> locations;
    QString title;
    QString image;
    // Counts open elements, the track itself being 1, so a title inside a nested element is not
    // taken for the track's. readElementText() also consumes the end tag, so the branches using it
    // leave the count alone.
    int depth = 1;
    while (depth > 0 && !xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (xml.isEndElement()) {
            --depth;
        } else if (xml.isStartElement() && depth == 1 && xml.name() == QLatin1String("location")) {
            const QByteArray address = xml.readElementText().trimmed().toUtf8();
            if (!address.isEmpty()) {
                locations.append(address);
            }
        } else if (xml.isStartElement() && depth == 1 && xml.name() == QLatin1String("title")) {
            title = OutsideText::oneLine(xml.readElementText(QXmlStreamReader::SkipChildElements));
        } else if (xml.isStartElement() && depth == 1 && xml.name() == QLatin1String("image")) {
            image = OutsideText::oneLine(xml.readElementText(QXmlStreamReader::SkipChildElements));
        } else if (xml.isStartElement()) {
            ++depth;
        }
    }
    // Entries wait until here because the title and image may follow the location within the
    // track.
    for (const QByteArray& address : locations) {
        entries.append({address, title, image});
    }
}

}  // namespace

QList<QByteArray> XspfPlaylist::entries(const QByteArray& body) {
    return PlaylistEntry::addresses(items(body));
}

QList<PlaylistEntry> XspfPlaylist::items(const QByteArray& body) {
    QList<PlaylistEntry> entries;
    QXmlStreamReader xml(body);
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("track")) {
            readTrack(xml, entries);
        }
    }
    return entries;
}
