#pragma once

#include <QByteArray>
#include <QString>

// The first entry of a catalogue archive as the program's archive library unpacks it.
struct ArchiveEntry {
    int status = -1;   // the library's status code
    QByteArray bytes;  // empty unless status is ARCLET_OK

    static ArchiveEntry unpack(const QString& path, const QByteArray& password);
};
