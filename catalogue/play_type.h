#pragma once

#include <cstdint>

// Kind of a station row. The ordinal values are stored as the "istype" setting of the last played
// row, so their order is fixed.
enum play_type : std::uint8_t {
    pmain = 0,       // catalogue row in the catalogue list
    pfavorites = 1,  // favourites copy of a catalogue row
    pmy = 2,         // own station
    plocal = 3,      // declared; no rows of this kind are created
    pvk = 4,         // declared; no rows of this kind are created
};
