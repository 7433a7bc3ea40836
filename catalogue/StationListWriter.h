#pragma once

#include "catalogue/StationListEntry.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Writes stations as a playlist file that other players read: extended M3U ("#EXTINF:-1" with
// the name, the logo and the genre as the widely read "tvg-logo" and "group-title" attributes)
// or XSPF (a track each with title, location and image, escaped as XML; XSPF has no place for a
// genre). Both in UTF-8; every text is written on one line, and in M3U an attribute's value
// loses the quotes it cannot hold.
class StationListWriter {
public:
    enum Format { M3u, Xspf };

    static QByteArray m3u(const QList<StationListEntry>& stations);
    static QByteArray xspf(const QList<StationListEntry>& stations);
    // XSPF for a name ending in ".xspf" (any letter case), M3U otherwise.
    static Format formatOf(const QString& path);
    // Writes `stations` to `path` in the format its name says. The file is replaced whole or not
    // at all (a new file renamed over the old one), so a failure never leaves half a list;
    // throws std::runtime_error with the system's reason when it cannot be written.
    static void save(const QString& path, const QList<StationListEntry>& stations);
};
