/*
 * Writes a station as one line of text and reads it back: the prefix joined to the uuid, then
 * name, stream and logo, separated by spaces. Percent-encoding keeps spaces out of the fields
 * ("Jazz FM" becomes "Jazz%20FM"), so splitting at spaces recovers them. Reading checks the uuid
 * and the addresses again before a record is returned.
 */
#include "catalogue/DirectoryFavourite.h"

#include "catalogue/DirectoryList.h"
#include "catalogue/Tchannel.h"
#include "core/OutsideText.h"

#include <QStringList>
#include <QUrl>

namespace {

QString encoded(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString decoded(const QString& part) {
    return QUrl::fromPercentEncoding(part.toLatin1());
}

bool passes(const QString& text, bool (*rule)(std::string_view)) {
    const QByteArray bytes = text.toUtf8();
    return rule(std::string_view(bytes.constData(), bytes.size()));
}

}  // namespace

namespace DirectoryFavourite {

QString lineOf(const Tchannel& station) {
    return QString::fromLatin1(prefix) + station.uuid + QLatin1Char(' ') + encoded(station.name) +
           QLatin1Char(' ') + encoded(QString::fromUtf8(station.stream)) + QLatin1Char(' ') +
           encoded(station.logo());
}

QString uuidOf(const QString& line) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1String(prefix))) {
        return {};
    }
    // Lower case gives one station the same uuid, and so the same stable id, however the line
    // spells it.
    const QString uuid = trimmed.mid(qsizetype(std::char_traits<char>::length(prefix)))
                             .section(QLatin1Char(' '), 0, 0)
                             .toLower();
    return passes(uuid, &DirectoryList::isUuid) ? uuid : QString();
}

std::optional<StationRecord> recordOf(const QString& line) {
    const QString uuid = uuidOf(line);
    const QStringList parts = line.trimmed().split(QLatin1Char(' '));
    if (uuid.isEmpty() || parts.size() < 3) {
        return std::nullopt;
    }
    StationRecord record;
    record.uuid = uuid;
    record.id = DirectoryList::stableIdOf(uuid);
    // A name of nothing but spaces becomes empty here, and the line is then refused.
    record.name = OutsideText::tamed(decoded(parts[1])).simplified();
    const QString address = decoded(parts[2]);
    const QString logo = parts.size() > 3 ? decoded(parts[3]) : QString();
    if (record.name.isEmpty() || !passes(address, &DirectoryList::isPlayableAddress)) {
        return std::nullopt;
    }
    record.stream = address.toUtf8();
    // A logo that fails the rule costs only the logo, while a failing stream address refuses the
    // whole line.
    record.logo = passes(logo, &DirectoryList::isPlayableAddress) ? logo.toUtf8() : QByteArray();
    return record;
}

}  // namespace DirectoryFavourite
