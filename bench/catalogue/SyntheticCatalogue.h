#pragma once

#include <QByteArray>

// A catalogue document shaped like the published one: genres, sub-genres and countries with
// Cyrillic and Latin names, the genre-to-sub-genre map, and stations with realistic names,
// descriptions, addresses and genre lists. The same seed gives the same document.
class SyntheticCatalogue {
public:
    static constexpr int genreCount = 60;
    static constexpr int subGenreCount = 200;
    static constexpr int countryCount = 150;

    static QByteArray json(int stationCount, unsigned seed = 2025);
};
