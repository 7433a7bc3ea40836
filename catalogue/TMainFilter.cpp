/*
 * Makes filter rows from either a JSON list object or a ready record; the caller owns the row,
 * whose items_subfilters starts empty.
 */
#include "catalogue/TMainFilter.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/JsonField.h"

std::unique_ptr<TMainFilter> TMainFilter::Create(simdjson::dom::element tmp, const QString& Style) {
    simdjson::dom::object object;
    if (tmp.get(object) != simdjson::SUCCESS) {
        throw CatalogueError(QStringLiteral("error json"));
    }
    // std::make_unique cannot reach the private constructor; held this way, the row is freed if a
    // read below throws.
    std::unique_ptr<TMainFilter> row(new TMainFilter);
    row->id = JsonField::integerMember(object, "id");
    row->name = JsonField::textMember(object, "name");
    row->style = Style;
    return row;
}

std::unique_ptr<TMainFilter> TMainFilter::fromRecord(const FilterRecord& record,
                                                     const QString& Style) {
    std::unique_ptr<TMainFilter> row(new TMainFilter);
    row->id = record.id;
    row->name = record.name;
    row->style = Style;
    return row;
}
