#pragma once

#include <QString>

// Why a station could not be opened, in a form that travels with the engine's "opening failed"
// notice (its text) and that the window puts into the user's language: a language key and a
// detail that the key's text takes as its "%1" (the name a certificate was issued for, the HTTP
// status and reason, the content type). An unknown reason travels as an empty text, so the
// notice shows the number alone, as before.
struct OpeningFailure {
    enum Reason {
        Unknown,
        NotWebAddress,
        CertificateUntrusted,
        Refused,
        NoServer,
        TimedOut,
        HttpStatus,
        NotAudio,
        NoPlayableEntry
    };

    Reason reason = Unknown;
    QString detail;

    // The language key of the reason's words ("fail_refused"...); empty for Unknown.
    QString languageKey() const;
    // "key\ndetail", the notice's text; empty for Unknown.
    QString noticeText() const;
    // The key and detail of a notice's text (empty key: no reason known).
    static void splitNoticeText(const QString& text, QString* key, QString* detail);
};
