#pragma once

#include <QString>

// A station as a station-list file holds it: its name, the address it plays, the address of
// its logo (empty when it has none) and its genre (empty when it has none). Every member has a
// default, so an entry names only what it has.
struct StationListEntry {
    QString name{};
    QString address{};
    QString logo{};
    QString genre{};
};
