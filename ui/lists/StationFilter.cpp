/*
 * Combines the chosen ids and the typed text so that a station must meet every active test. The
 * text is folded once, at construction; names are folded per call unless the caller brings them
 * ready.
 */
#include "ui/lists/StationFilter.h"

#include "catalogue/Tchannel.h"
#include "ui/lists/SearchText.h"

#include <algorithm>
#include <span>

namespace {

bool holds(std::span<const std::int32_t> ids, int wanted) {
    return std::find(ids.begin(), ids.end(), wanted) != ids.end();
}

}  // namespace

StationFilter::StationFilter(int genre, int subgenre, int country, const QString& text)
    : genre_(genre), subgenre_(subgenre), country_(country), text_(SearchText::fold(text)) {}

bool StationFilter::restricts() const {
    return genre_ > 0 || subgenre_ > 0 || country_ > 0 || !text_.isEmpty();
}

bool StationFilter::passes(const Tchannel& station) const {
    // Without a search text the name is not looked at, so the cost of folding it is saved.
    return passes(station, text_.isEmpty() ? QString() : SearchText::fold(station.name));
}

bool StationFilter::passes(const Tchannel& station, const QString& foldedName) const {
    // With genre 5 chosen, a station with genres {2, 5} passes, {2} fails and an empty list
    // passes; the sub-genre test below has no such exception for an empty list.
    if (genre_ > 0 && !station.genres().empty() && !holds(station.genres(), genre_)) {
        return false;
    }
    if (subgenre_ > 0 && !holds(station.subgenres(), subgenre_)) {
        return false;
    }
    if (country_ > 0 && station.country != country_) {
        return false;
    }
    return text_.isEmpty() || foldedName.contains(text_);
}
