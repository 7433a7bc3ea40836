/*
 * Turns a list of stations into playlist bytes and stores them in a file. Saving picks the format
 * from the path, builds the whole playlist in memory and only then opens the file; the two format
 * builders touch no file and can be used alone.
 */
#include "catalogue/StationListWriter.h"

#include "core/OutsideText.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

#include <stdexcept>
#include <utility>

QByteArray StationListWriter::m3u(const QList<StationListEntry>& stations) {
    QByteArray out = "#EXTM3U\n";
    for (const StationListEntry& station : stations) {
        out += "#EXTINF:-1";
        for (const auto& [attribute, value] :
             {std::pair{"tvg-logo", &station.logo}, std::pair{"group-title", &station.genre}}) {
            // Quotes go before the emptiness test, so a value made only of quotes writes no
            // attribute.
            const QString text = OutsideText::oneLine(*value).remove(QLatin1Char('"'));
            if (!text.isEmpty()) {
                out += QByteArray(" ") + attribute + "=\"" + text.toUtf8() + '"';
            }
        }
        out += ',' + OutsideText::oneLine(station.name).toUtf8() + '\n';
        out += OutsideText::oneLine(station.address).toUtf8() + '\n';
    }
    return out;
}

QByteArray StationListWriter::xspf(const QList<StationListEntry>& stations) {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    // Declared before the first element is started, so the namespace lands on the playlist
    // element.
    xml.writeDefaultNamespace(QStringLiteral("http://xspf.org/ns/0/"));
    xml.writeStartElement(QStringLiteral("playlist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    xml.writeStartElement(QStringLiteral("trackList"));
    for (const StationListEntry& station : stations) {
        xml.writeStartElement(QStringLiteral("track"));
        xml.writeTextElement(QStringLiteral("title"), OutsideText::oneLine(station.name));
        xml.writeTextElement(QStringLiteral("location"), OutsideText::oneLine(station.address));
        if (!station.logo.trimmed().isEmpty()) {
            xml.writeTextElement(QStringLiteral("image"), OutsideText::oneLine(station.logo));
        }
        xml.writeEndElement();
    }
    // Also closes the trackList and playlist elements, which are still open here.
    xml.writeEndDocument();
    return out;
}

StationListWriter::Format StationListWriter::formatOf(const QString& path) {
    // "a.XSPF" gives Xspf; "a.m3u8" or a name without an extension gives M3u.
    return path.endsWith(QLatin1String(".xspf"), Qt::CaseInsensitive) ? Xspf : M3u;
}

void StationListWriter::save(const QString& path, const QList<StationListEntry>& stations) {
    const QByteArray bytes = formatOf(path) == Xspf ? xspf(stations) : m3u(stations);
    QSaveFile file(path);
    // The order matters: a failed open or short write skips the commit, and QSaveFile then
    // discards its temporary file, leaving an existing list as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw std::runtime_error(file.errorString().toStdString());
    }
}
