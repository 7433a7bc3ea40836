#pragma once

#include "playback/PlaylistEntry.h"

#include <QByteArray>
#include <QList>

// A PLS playlist ("[playlist]", "File1=...", "Title1=...", "NumberOfEntries=..."): the addresses
// of its "FileN" lines in the order of N, each with the "TitleN" of its number (keys in any
// letter case, numbers with gaps; a key given twice keeps its first value).
class PlsPlaylist {
public:
    static QList<QByteArray> entries(const QByteArray& body);
    static QList<PlaylistEntry> items(const QByteArray& body);
};
