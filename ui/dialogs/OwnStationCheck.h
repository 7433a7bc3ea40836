#pragma once

#include <QString>

#include <optional>

// The rules an own station's fields must keep before it is stored, the same for a station typed
// into the editor and one read from a station-list file: a name and an address, no field the
// own-stations file cannot hold, and an address that can be played (http or https).
namespace OwnStationCheck {

enum class Field { Name, Genre, Address };

struct Problem {
    Field field;
    const char* textKey;  // the language key that says what is wrong
};

// The first rule the fields break; nullopt when they keep every rule.
std::optional<Problem> problemOf(const QString& name, const QString& genre, const QString& address);

}  // namespace OwnStationCheck
