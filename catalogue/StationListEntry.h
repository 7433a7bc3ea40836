#pragma once

#include <QString>

// A station as a station-list file holds it: its name, the address it plays, the address of
// its logo (empty when it has none) and its genre (empty when it has none).
struct StationListEntry {
    QString name;
    QString address;
    QString logo;
    QString genre;
};
