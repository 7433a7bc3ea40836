#pragma once

#include "platform/Version.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

// A document the update check cannot read.
class UpdateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The update description published on the web server: an XML document whose root element (of
// any name) holds the children "version", "ru" and "en", text only; a missing child reads as an
// empty text, other children are ignored. The program's own version is kOwnVersion, compared as
// a whole: any other published text counts as a new version.
struct UpdateDescription {
    static constexpr const char* kOwnVersion = "TUNAVOX_" TVX_VERSION;

    QString version;
    QString ru;  // release notes, Russian
    QString en;  // release notes, English

    // Throws UpdateError for a document that is not well-formed XML.
    static UpdateDescription parse(const QByteArray& document);

    bool isOtherVersion() const { return version != QLatin1String(kOwnVersion); }
    // The notes in the language `languageId`: "ru" for Russian, English for every other id.
    QString notes(const QString& languageId) const;
};

// The installer size as shown in the update window: megabytes (1048576 bytes) with one
// decimal and no leading zero, then " MB" ("5.5 MB", ".5 MB", "12 MB").
QString installerSizeText(qint64 bytes);
