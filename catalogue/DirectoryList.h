#pragma once

#include "catalogue/StationRecords.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <string_view>

// The community station directory's station list (the JSON array of station objects that its
// API's "/json/stations" answers) turned into station records for the lists:
//  - a station needs a uuid ("stationuuid": letters, digits and "-", at most 64), a name and a
//    stream address ("url_resolved", else "url") of http:// or https:// without blanks or control
//    characters, at most 2048 bytes; any other is left out, as is any value of the wrong type;
//  - genres are the most used tags (DirectoryTags normalises them), each station's tags among
//    them its genres; a genre's sub-genres are the further tags most used by its stations;
//  - countries come from the two-letter "countrycode", named in `language` (CountryNames);
//  - the stations with the most votes and clicks are the recommended ones;
//  - the logo is the "favicon" address when it is http:// or https://, codec and bitrate go into
//    the description the information window shows.
// Hostile lists: a text above maxTextBytes or with more than maxStations stations is refused
// (tooLarge); byte sequences that are not UTF-8 become U+FFFD in the text that holds them; texts
// are tamed (OutsideText) and never read as markup. Pure: any thread.
class DirectoryList {
public:
    static constexpr std::size_t maxTextBytes = 96 * 1024 * 1024;
    static constexpr std::size_t maxStations = 100'000;
    static constexpr int maxGenres = 60;
    static constexpr int maxSubgenresPerGenre = 20;
    static constexpr int recommendedCount = 100;
    static constexpr qsizetype maxAddressBytes = 2048;
    // The unit after the bitrate that ends a description's first line ("AAC+, 64 kbit/s"); the
    // information window shows it in the user's language.
    static constexpr std::string_view bitrateUnit = " kbit/s";

    struct Result {
        std::unique_ptr<StationRecords> records;  // null: not a station list, or refused
        bool tooLarge = false;
    };

    static Result parse(std::string_view json, const QString& language);
    // True for an address a directory station may play from.
    static bool isPlayableAddress(std::string_view address);
    static bool isUuid(std::string_view uuid);
    // A directory station's row id, the same in every list and run (the station played last is
    // found by it): FNV-1a of its uuid, positive.
    static std::int32_t stableIdOf(const QString& uuid);
};
