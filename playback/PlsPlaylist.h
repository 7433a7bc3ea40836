#pragma once

#include <QByteArray>
#include <QList>

// A PLS playlist ("[playlist]", "File1=...", "Title1=...", "NumberOfEntries=..."): the addresses
// of its "FileN" lines in the order of N (keys in any letter case; a number given twice keeps its
// first address).
class PlsPlaylist {
public:
    static QList<QByteArray> entries(const QByteArray& body);
};
