#pragma once

#include <QByteArray>
#include <QList>

// An M3U playlist, plain (one address a line) or extended ("#EXTM3U", "#EXTINF:..."): every line
// that is not empty and not a comment, in order.
class M3uPlaylist {
public:
    static QList<QByteArray> entries(const QByteArray& body);
};
