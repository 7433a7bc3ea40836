/*
 * Writes an own station as one line of marked fields and reads it back, and derives the id and
 * picture name of a new station from the clock. Writing cleans each value in field() so that it
 * cannot pose as another field or split the line; reading searches the whole line anew for each
 * marker. Id and picture name share one date and time text, so the same `now` gives both the same
 * stamp.
 */
#include "catalogue/OwnStationLine.h"

#include "core/OutsideText.h"

#include <QLocale>
#include <QRegularExpression>

namespace OwnStationLine {

namespace {

QString withoutLineBreaks(QString value) {
    return value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), ' ');
}

const QString* const markers[] = {&idMarker, &titleMarker, &genreMarker, &imageMarker, &urlMarker};

// A value holding a marker text (read from a damaged line) would hide the field of that marker
// from the reader, and the station would change each time it is written: the text goes. Removing
// one can join the text around it into another, hence the repeat.
QString withoutMarkers(QString value) {
    // Each repeat follows a removal that shortened the value, so the loop ends. "@I@ID@_D@_" loses
    // its inner "@ID@_" in the first round, which leaves "@ID@_" for the second to remove.
    for (bool removed = true; removed;) {
        removed = false;
        for (const QString* marker : markers) {
            if (value.contains(*marker)) {
                value.remove(*marker);
                removed = true;
            }
        }
    }
    return value;
}

QString field(const QString& marker, const QString& value) {
    return marker + withoutMarkers(withoutLineBreaks(value)) + QLatin1Char('|');
}

QString timeFormatWithSeconds(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (format.contains(QLatin1Char('s'))) {
        return format;
    }
    // Seconds go right behind the minutes, so that a day-half sign stays last: "h:mm AP" becomes
    // "h:mm:ss AP". A format without "mm" gets them at its end.
    const qsizetype minutes = format.indexOf(QLatin1String("mm"));
    return minutes < 0 ? format + QStringLiteral(":ss")
                       : format.insert(minutes + 2, QStringLiteral(":ss"));
}

QString dateAndTimeText(const QDateTime& now) {
    const QLocale locale = QLocale::system();
    return locale.toString(now.date(), QLocale::ShortFormat) +
           locale.toString(now.time(), timeFormatWithSeconds(locale));
}

}  // namespace

bool fitsInLine(const QString& value) {
    if (value.contains(QLatin1Char('|'))) {
        return false;
    }
    for (const QString* marker : markers) {
        if (value.contains(*marker)) {
            return false;
        }
    }
    return true;
}

QString markerField(const QString& line, const QString& marker) {
    // In "@ID@_7|@TITLE@_Jazz|" the title marker is found at 7, its value starts at 15 and the
    // next "|" is at 19, which gives the four characters "Jazz".
    const qsizetype found = line.indexOf(marker);
    if (line.isEmpty() || found < 0) {
        return {};
    }
    const qsizetype start = found + marker.size();
    const qsizetype end = line.indexOf(QLatin1Char('|'), start);
    return end < 0 ? QString() : line.mid(start, end - start);
}

QString ownStationLine(const TMychannel& row) {
    // The stream address is held as bytes in the local 8-bit encoding; fromLine() converts it back
    // the same way.
    return field(idMarker, row.id) + field(titleMarker, row.name) + field(genreMarker, row.genre) +
           field(imageMarker, row.image) + field(urlMarker, QString::fromLocal8Bit(row.stream));
}

std::unique_ptr<TMychannel> fromLine(const QString& line) {
    // The constructor takes the picture before the genre, the reverse of their order in the line.
    // Only name and genre pass through OutsideText; id, picture and address are taken as read.
    return std::make_unique<TMychannel>(
        markerField(line, idMarker), OutsideText::tamed(markerField(line, titleMarker)),
        markerField(line, imageMarker), OutsideText::tamed(markerField(line, genreMarker)),
        markerField(line, urlMarker).toLocal8Bit());
}

QString newOwnStationId(const QDateTime& now) {
    return dateAndTimeText(now);
}

QString pictureName(const QString& name, const QDateTime& now) {
    static const QRegularExpression unsafe(QStringLiteral("[:/\\\\|\\r\\n]"));
    QString picture = name + dateAndTimeText(now);
    // Name and stamp are cleaned together, before the ending is added: "AC/DC" with "12/14/25" and
    // "13:35:07" gives "ACDC121425133507.jpg".
    return picture.remove(unsafe) + QStringLiteral(".jpg");
}

}  // namespace OwnStationLine
