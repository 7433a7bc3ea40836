#pragma once

#include <QString>

// Names of recording files.
class RecordFileName {
public:
    // Removes every / \ * " : | < > ? ( ) . from `text` and keeps the rest in order, so that a
    // track title or station name can serve as a file name.
    static QString cleanFileName(const QString& text);

    // `folder`/`name` + `extension` ("mp3", "wav"), or, when that file exists already,
    // `name` + " (2)", " (3)" ... so that no earlier recording is ever overwritten.
    static QString freePath(const QString& folder, const QString& name, const QString& extension);
};
