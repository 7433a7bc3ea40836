#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One entry of a playlist as its reader found it: the address as written (possibly relative),
// with the title and the picture address the playlist gives it, if any, each as one line
// (`OutsideText::oneLine`). The engine only follows the addresses; the station-list import also
// takes the titles and pictures.
struct PlaylistEntry {
    QByteArray address;
    QString title;
    QString image;

    static QList<QByteArray> addresses(const QList<PlaylistEntry>& entries);
};
