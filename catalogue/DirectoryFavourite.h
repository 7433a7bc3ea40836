#pragma once

#include "catalogue/StationRecords.h"

#include <QString>

#include <optional>

class Tchannel;

// A community directory station's line in the favourites file. It holds the station's uuid (its
// identity) and what playing it needs (name, address, logo), so the favourite is kept, shown and
// played whichever station source is active or whether the directory still lists it:
//   "rb:<uuid> <name> <address> <logo>", each part after the uuid percent-encoded.
// Lines of the maker's stations (a decimal uid) never read as one; readers of those skip it.
namespace DirectoryFavourite {

constexpr const char* prefix = "rb:";

QString lineOf(const Tchannel& station);
// The uuid of a directory line, lower case; empty for any other line.
QString uuidOf(const QString& line);
// The station of a directory line; nothing for another line or one whose uuid, name or address
// does not pass the directory's rules.
std::optional<StationRecord> recordOf(const QString& line);

}  // namespace DirectoryFavourite
