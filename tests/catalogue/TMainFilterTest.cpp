/*
 * Turns small JSON objects into filter rows: each one is wrapped in a one-element list, parsed,
 * and its first element handed to the row's factory. A good object is checked field by field, a
 * bad one by the exact error text.
 */
#include "catalogue/CatalogueDocument.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/TMainFilter.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TMainFilter> filterFrom(const std::string& object) {
    const auto document = CatalogueDocument::parse(R"({"list": [)" + object + "]}");
    // The parsed document is destroyed when this helper returns, so the row has to own what the
    // tests read from it afterwards.
    return TMainFilter::Create(document->root()["list"].at(0).value(), "itemfilters");
}

}  // namespace

TEST(TMainFilterTest, BuildsARowFromIdAndNameByKey) {
    // The id is a text and follows an unknown member, so the row comes out right only if members
    // are found by key.
    const auto row = filterFrom(R"({"name": "Джаз", "extra": 1, "id": "12"})");
    EXPECT_EQ(row->id, 12);
    EXPECT_EQ(row->name, "Джаз");
    EXPECT_EQ(row->style, "itemfilters");
    EXPECT_EQ(row->height, 38);
    EXPECT_TRUE(row->items_subfilters.empty());
}

TEST(TMainFilterTest, RefusesObjectsWithoutAUsableIdOrName) {
    const struct {
        const char* object;
        const char* error;
    } cases[] = {
        {R"({"name": "A"})", "member \"id\" not found"},
        {R"({"id": 1})", "member \"name\" not found"},
        {R"({"id": "1.0", "name": "A"})", "member \"id\": \"1.0\" is not a valid integer value"},
        {R"({"id": 1, "name": ["A"]})", "member \"name\" is not a text"},
        {R"("A")", "error json"},
    };
    for (const auto& c : cases) {
        try {
            filterFrom(c.object);
            ADD_FAILURE() << "no error for " << c.object;
        } catch (const CatalogueError& error) {
            EXPECT_EQ(error.text(), c.error) << c.object;
        }
    }
}
