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
    // - genre: one of the station's genre ids equals it (a station without genre ids passes), so
    //   a station of Pop and Rock is listed under both;
    // - sub-genre: one of the station's sub-genre ids equals it (none: it fails);
    // - country: the station's country equals it;
    // - text: the name contains the text anywhere, both in their search form (SearchText).
    bool passes(const Tchannel& station) const;
    // The same, with the station's name already in its search form (long lists keep them).
    bool passes(const Tchannel& station, const QString& foldedName) const;

private:
    int genre_, subgenre_, country_;
    QString text_;  // in its search form
};
