#pragma once

#include <QString>

class TController;
class TMainItem;

// How a screen reader reads a row of the station lists: a catalogue station as "name, genres,
// country", an own station as "name, genre", each followed by ", playing" (in the active language)
// while it plays; a header row by its title. Parts the row lacks are left out.
class StationSpeech {
public:
    // `controller` names the countries; without one the country is left out.
    explicit StationSpeech(const TController* controller) : controller_(controller) {}

    QString operator()(const TMainItem& row) const;

private:
    QString countryName(int id) const;

    const TController* controller_;
};
