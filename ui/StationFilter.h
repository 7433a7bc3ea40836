#pragma once

#include <QString>

class Tchannel;

// The tests a catalogue or favourites station must pass to be listed under the chosen genre,
// sub-genre and country and the typed search text. An id of 0 or less restricts nothing.
class StationFilter {
public:
    StationFilter(int genre, int subgenre, int country, const QString& text);

    // True when any id or the text restricts the list.
    bool restricts() const;
    // - genre: every genre id of the station equals it (a station without genre ids passes);
    // - sub-genre: the station has sub-genre ids and every one equals it;
    // - country: the station's country equals it;
    // - text: the lower-cased name contains the lower-cased text anywhere.
    bool passes(const Tchannel& station) const;
    // The same, with the station's name already lower-cased (long lists keep them).
    bool passes(const Tchannel& station, const QString& lowerName) const;

private:
    int genre_, subgenre_, country_;
    QString text_;  // lower-cased
};
