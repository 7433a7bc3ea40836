#pragma once

#include "catalogue/TMychannel.h"

#include <QDateTime>
#include <QString>

#include <memory>

// The own-stations file ("mychanel.vx") holds one station a line, five fields each written as a
// marker, the value and "|", in this order:
//   "@ID@_" id "|" "@TITLE@_" name "|" "@GENRE@_" genre "|" "@IMG@_" picture "|" "@URL@_" url "|"
// A reader looks each field up by its marker, so the order of the fields does not matter to it.
// Values cannot hold "|": a name with one is read back up to it.
namespace OwnStationLine {

inline const QString idMarker = QStringLiteral("@ID@_");
inline const QString titleMarker = QStringLiteral("@TITLE@_");
inline const QString genreMarker = QStringLiteral("@GENRE@_");
inline const QString imageMarker = QStringLiteral("@IMG@_");
inline const QString urlMarker = QStringLiteral("@URL@_");

// True when the line can hold `value` and give it back unchanged: no "|" and no field marker.
bool fitsInLine(const QString& value);

// The value after the first occurrence of `marker` up to the next "|"; empty when the line is
// empty, lacks the marker or has no "|" after it.
QString markerField(const QString& line, const QString& marker);

// The file line of a station. Line breaks inside a value become spaces, so that one station
// always stays one line; marker texts inside a value are left out.
QString ownStationLine(const TMychannel& row);

// The station a line describes; an empty line gives a station whose fields are all empty.
std::unique_ptr<TMychannel> fromLine(const QString& line);

// The id of a station created at `now`: the date in the user's locale short date format followed
// directly by the time in the locale's short time format with seconds (seconds are added to a
// format that lacks them), for example "14.12.2025" + "13:35:07" = "14.12.202513:35:07".
QString newOwnStationId(const QDateTime& now);

// The picture file name of a station named `name` created at `now`: the name, the date and the
// time as in the id, with every ":" removed, then ".jpg" ("Jazz14.12.2025133507.jpg"). "/", "\\",
// "|" and line breaks are removed too, so that a name or a locale date such as "12/14/25" never
// leads the file out of the pictures folder or breaks the station's line.
QString pictureName(const QString& name, const QDateTime& now);

}  // namespace OwnStationLine
