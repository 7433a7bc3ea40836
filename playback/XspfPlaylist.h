#pragma once

#include <QByteArray>
#include <QList>

// An XSPF playlist: the "location" of each "track" of its "trackList", in order. Read with Qt's
// XML reader; what stands before a well-formedness error still counts.
class XspfPlaylist {
public:
    static QList<QByteArray> entries(const QByteArray& body);
};
