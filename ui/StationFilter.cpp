/*
 * Tests a station against the chosen ids and search text, each of which applies only when set; the
 * first failed test decides.
 */
#include "ui/StationFilter.h"

#include "catalogue/Tchannel.h"

#include <algorithm>

namespace {

// True for an empty list as well, which is why the sub-genre test checks for that separately. With
// 4 wanted, {4, 4} passes and {4, 7} does not.
bool allEqual(const std::vector<std::int32_t>& ids, int wanted) {
    return std::all_of(ids.begin(), ids.end(), [wanted](std::int32_t id) { return id == wanted; });
}

}  // namespace

StationFilter::StationFilter(int genre, int subgenre, int country, const QString& text)
    : genre_(genre), subgenre_(subgenre), country_(country), text_(text.toLower()) {}

bool StationFilter::restricts() const {
    return genre_ > 0 || subgenre_ > 0 || country_ > 0 || !text_.isEmpty();
}

bool StationFilter::passes(const Tchannel& station) const {
    // Skips lower-casing the name when no text would be compared with it.
    return passes(station, text_.isEmpty() ? QString() : station.name.toLower());
}

bool StationFilter::passes(const Tchannel& station, const QString& lowerName) const {
    if (genre_ > 0 && !allEqual(station.genres, genre_)) {
        return false;
    }
    if (subgenre_ > 0 && (station.subgenres.empty() || !allEqual(station.subgenres, subgenre_))) {
        return false;
    }
    if (country_ > 0 && station.country != country_) {
        return false;
    }
    return text_.isEmpty() || lowerName.contains(text_);
}
