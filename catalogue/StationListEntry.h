#pragma once

#include <QString>

// A station as a station-list file holds it: its name, the address it plays and the address of
// its logo (a web address or a local file's, empty when it has none).
struct StationListEntry {
    QString name;
    QString address;
    QString logo;
};
