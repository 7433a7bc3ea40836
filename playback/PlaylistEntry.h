#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One entry of a playlist as its reader found it: the address as written (possibly relative),
// with the title, the picture address and the genre the playlist gives it, if any, each as one line
// (`OutsideText::oneLine`). The engine only follows the addresses; the station-list import also
// takes the titles and pictures. Every member has a default, so an entry names only what it has.
struct PlaylistEntry {
    QByteArray address{};
    QString title{};
    QString image{};
    QString genre{};

    static QList<QByteArray> addresses(const QList<PlaylistEntry>& entries);
};
