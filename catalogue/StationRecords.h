#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

// What a station source hands the loader: plain records, free of any parser's types and of any
// view state. The rows of the lists are built from them (RecordBuilder) on the loader thread.

// A genre, sub-genre or country.
struct FilterRecord {
    std::int32_t id = 0;
    QString name;
};

struct StationRecord {
    std::int32_t id = 0;   // the station within its source
    std::int32_t uid = 0;  // the maker's favourites key; 0 for a directory station
    // The directory's station uuid: a directory station's identity (favourites, the click call).
    // Empty for the maker's stations.
    QString uuid;
    bool recommended = false;
    QString name;
    QByteArray stream;
    // UTF-8, as the rows keep them (StationDetails).
    QByteArray description;
    QByteArray logo;  // the logo address
    QByteArray created;
    std::int32_t country = 0;
    std::vector<std::int32_t> genres;
    std::vector<std::int32_t> subgenres;
    QString codec;             // empty when the source does not say
    std::int32_t bitrate = 0;  // kbit/s, 0 when unknown
};

struct StationRecords {
    std::vector<FilterRecord> genres;
    std::vector<FilterRecord> subgenres;
    std::vector<FilterRecord> countries;
    // Per genre id, the ids of its sub-genres.
    std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>> subgenresOfGenre;
    std::vector<StationRecord> stations;
};
