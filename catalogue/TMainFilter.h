#pragma once

#include "catalogue/StationRecords.h"
#include "catalogue/SubFilterList.h"

#include <QString>

#include <simdjson.h>

#include <cstdint>
#include <memory>
#include <vector>

// A genre, sub-genre or country row of the filter lists.
class TMainFilter {
public:
    static constexpr int rowHeight = 38;

    // Builds a row from one list object ("id" read by the integer rule, "name" a text) with the
    // given style name. Throws CatalogueError.
    static std::unique_ptr<TMainFilter> Create(simdjson::dom::element tmp, const QString& Style);

    static std::unique_ptr<TMainFilter> fromRecord(const FilterRecord& record,
                                                   const QString& Style);

    TMainFilter(const TMainFilter&) = delete;
    TMainFilter& operator=(const TMainFilter&) = delete;

    std::int32_t id = 0;
    QString name;  // also the row's text
    QString style;
    int height = rowHeight;
    // Genre rows: the sub-genre rows of this genre; empty for the other lists.
    SubFilterList items_subfilters;

private:
    TMainFilter() = default;
};
