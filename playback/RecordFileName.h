#pragma once

#include <QString>

// Names of recording files.
class RecordFileName {
public:
    // Room left for the " (n)" of a repeated name and the extension under the file systems' limit
    // of 255 bytes for a file name.
    static constexpr qsizetype maxNameBytes = 200;

    // Removes every / \ * " : | < > ? ( ) . from `text` and keeps the rest in order, so that a
    // track title or station name can serve as a file name. The result is cut to at most
    // maxNameBytes bytes of UTF-8 (at a character boundary), so that a long title cannot make its
    // file impossible to create, and is "Unknown" when nothing is left.
    static QString cleanFileName(const QString& text);

    // `folder`/`name` + `extension` ("mp3", "wav"), or, when that file exists already,
    // `name` + " (2)", " (3)" ... so that no earlier recording is ever overwritten.
    static QString freePath(const QString& folder, const QString& name, const QString& extension);
};
