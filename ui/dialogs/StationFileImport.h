#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TController;

// Imports own stations from a station-list file (M3U or M3U8, PLS, XSPF, told by the content
// and, where that is plain text, by the name), as if each entry had been typed into the
// own-station editor: the entry's title is the name (the address's host when it has none), its
// genre (M3U's "group-title") the genre, both kept with its address to the editor's rules, and an
// entry whose address is already an own station (or came earlier in the file) is skipped. A local
// picture the entry names becomes its logo; others get the default picture. The entries appear in
// the list in the file's order. Outside input throughout: the file, its count of entries and a
// named picture are limited in size, text that is not UTF-8 is read with replacement characters,
// and names are plain text tamed like every outside text. UI thread only (it adds through the
// catalogue controller).
class StationFileImport {
public:
    static constexpr qint64 maxFileBytes = 1024 * 1024;
    static constexpr qsizetype maxEntries = 1000;
    static constexpr qint64 maxPictureBytes = 2 * 1024 * 1024;
    static constexpr qsizetype maxNameLength = 200;

    struct Refusal {
        QString name;
        QString address;
        QString reason;  // in the user's language
    };
    struct Outcome {
        QString file;
        QString failure;  // why the file could not be read at all, in the user's language
        QStringList added;
        QList<Refusal> refused;
        qsizetype notRead = 0;  // entries beyond the count limit
    };

    // True for a name a station-list file has (".m3u", ".m3u8", ".pls", ".xspf", any case).
    static bool isStationFile(const QString& path);
    // Reads `path` and adds its stations to the own stations of `controller`.
    static Outcome run(const QString& path, TController& controller);
    // What the user is told afterwards: what was added, and what was refused and why.
    static QString summary(const Outcome& outcome);
};
