#pragma once

#include "catalogue/StationRecords.h"

class TController;

// Builds the controller's record arrays from a source's station records, each list in the
// SortAlphabet order as CatalogueBuilder does from the maker's document, except that records
// whose names start with another character follow in source order instead of being left out. Runs
// on the loader thread while the controls are locked.
class RecordBuilder {
public:
    RecordBuilder(TController& controller, const StationRecords& records);

    // Every list; returns the index of the row to replay at start (the last row whose id equals
    // the stored "lastplayid" when "istype" is 0 or 1), or -1.
    int buildAll();

private:
    void buildFilters();
    void linkSubGenres();
    int buildStations();

    TController& controller_;
    const StationRecords& records_;
};
