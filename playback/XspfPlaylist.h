#pragma once

#include "playback/PlaylistEntry.h"

#include <QByteArray>
#include <QList>

// An XSPF playlist: the "location" of each "track" of its "trackList", in order, with the
// track's "title" and "image". Read with Qt's XML reader; what stands before a well-formedness
// error still counts. A track with several locations gives one entry for each.
class XspfPlaylist {
public:
    static QList<QByteArray> entries(const QByteArray& body);
    static QList<PlaylistEntry> items(const QByteArray& body);
};
