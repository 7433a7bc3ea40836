#pragma once

#include "catalogue/TMainFilter.h"

#include <QString>

#include <simdjson.h>

#include <functional>
#include <memory>
#include <vector>

class TController;

// Builds the controller's record arrays from its current document (`jsonChannel`), each list in
// the SortAlphabet order. Runs on the loader thread while the controls are locked; each step
// replaces its array with exactly the records it built. A record that cannot be built (a member
// missing or of the wrong kind) is left out and the others are built. A step whose list cannot be
// read at all throws CatalogueError with its section text ("create Genre - " and so on) followed
// by the error's message.
class CatalogueBuilder {
public:
    explicit CatalogueBuilder(TController& controller);

    void buildGenres();     // "genres" -> itemsGenre
    void buildSubGenres();  // "subgenres" -> itemsSubGenre
    // Fills items_subfilters of the genre rows from "genres_subgenres".
    void linkSubGenres();
    void buildCountries();  // "countries" -> itemsCountrie
    // "stations" -> itemsChannel, each row's addrC set to its index. Returns the index of the row
    // to replay at start (the last row whose id equals the stored "lastplayid" when "istype" is
    // 0 or 1), or -1.
    int buildStations();
    // Every step above in order (each builds on the ones before it); returns buildStations().
    int buildAll();

private:
    using ElementVisitor = std::function<void(simdjson::dom::element)>;
    // Visits the elements of the document's list `key` in display order.
    void inDisplayOrder(const char* key, const ElementVisitor& visit);
    void buildFilters(const char* key, std::vector<std::unique_ptr<TMainFilter>>& rows);

    TController& controller_;
};
