/*
 * Tests the fields in a fixed order, emptiness, then characters, then the address, and stops at
 * the first broken rule, so the caller has one field and one message to show.
 */
#include "ui/dialogs/OwnStationCheck.h"

#include "catalogue/OwnStationLine.h"
#include "playback/StreamAddress.h"

#include <utility>

namespace OwnStationCheck {

std::optional<Problem> problemOf(const QString& name, const QString& genre,
                                 const QString& address) {
    if (name.trimmed().isEmpty()) {
        return Problem{Field::Name, "my_need_name"};
    }
    if (address.trimmed().isEmpty()) {
        return Problem{Field::Address, "my_need_url"};
    }
    // Genre joins the checks here, having no emptiness test above as name and address have.
    for (const auto& [field, text] :
         {std::pair{Field::Name, &name}, std::pair{Field::Genre, &genre},
          std::pair{Field::Address, &address}}) {
        if (!OwnStationLine::fitsInLine(*text)) {
            return Problem{field, "my_bad_char"};
        }
    }
    if (!StreamAddress::isWebAddress(address)) {
        return Problem{Field::Address, "my_bad_url"};
    }
    return std::nullopt;
}

}  // namespace OwnStationCheck
