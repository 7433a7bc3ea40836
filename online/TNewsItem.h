#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <stdexcept>

class QJsonObject;

// A bad element of the announcement list (a missing member, an id that is not an integer, an
// element that is not an object); the message says which.
class NewsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One announcement of the news feed with its banner picture.
struct TNewsItem {
    static constexpr int kPictureWidth = 460;
    static constexpr int kPictureHeight = 128;
    static constexpr QRgb kNoPicture = 0xFF222222;

    int id = 0;
    QString date;
    QString zag;     // title, English
    QString zag_ru;  // title, Russian
    QString txt;     // text, English
    QString txt_ru;  // text, Russian
    QString logo;    // address of the banner picture
    QString url;     // address the open button opens
    QImage bit;      // the banner picture

    // Reads the eight members "id", "date", "zag", "zag_ru", "txt", "txt_ru", "logo", "url", each
    // through its text form ("id" as a JSON number or a text holding a decimal integer). Throws
    // NewsError. The picture stays null.
    static TNewsItem fromJson(const QJsonObject& object);

    // The banner picture from downloaded bytes; any undecodable bytes give a 460 x 128 picture
    // of dark grey #FF222222, so a bad picture never stops the announcement.
    void setPicture(const QByteArray& bytes);
};

// The announcements of a list document (UTF-8 JSON, one array of objects) whose id is above
// `lastDismissed`, in array order. A document that is not an array gives nothing. A bad element
// ends the reading: the announcements before it are kept and `error` holds its message.
struct NewsList {
    QList<TNewsItem> items;
    QString error;

    static NewsList parse(const QByteArray& document, int lastDismissed);
};
