#pragma once

#include "playback/PlaylistEntry.h"

#include <QByteArray>
#include <QList>

// An M3U playlist, plain (one address a line) or extended ("#EXTM3U", "#EXTINF:..."): every line
// that is not empty and not a comment, in order. An "#EXTINF:<length> <attributes>,<title>" line
// names the address that follows it: the title is what stands after the first comma outside the
// attributes' quotes, the attribute "tvg-logo" (the common way lists give a station's logo) is
// its picture and "group-title" its genre.
class M3uPlaylist {
public:
    static QList<QByteArray> entries(const QByteArray& body);
    static QList<PlaylistEntry> items(const QByteArray& body);
};
