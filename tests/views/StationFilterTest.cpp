// The tests a station passes to be listed under the chosen filters and search text.
#include "ui/lists/StationFilter.h"

#include "tests/views/ViewFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(StationFilter, AppliesEveryIdRuleAndTheFoldedText) {
    ViewFixture f;
    const struct {
        const char* station;
        int genre, subgenre, country;
        const char* text;
        bool passes;
    } cases[] = {
        {"Alpha", -1, -1, -1, "", true},
        {"Alpha", 0, 0, 0, "", true},    // ids of 0 restrict nothing
        {"Alpha", 1, -1, -1, "", true},  // genres {1}
        {"Bravo", 1, -1, -1, "", true},  // genres {1, 2}: listed under each of its genres
        {"Bravo", 2, -1, -1, "", true},
        {"Alpha", 2, -1, -1, "", false},
        {"Charlie", 2, -1, -1, "", true},  // no genre ids: listed under every genre
        {"Bravo", -1, 10, -1, "", false},  // no sub-genre ids: never under a sub-genre
        {"Delta", -1, 10, -1, "", true},   // sub-genres {10, 11}: under each of them
        {"Delta", -1, 11, -1, "", true},
        {"Alpha", -1, 11, -1, "", false},
        {"Alpha", -1, 10, -1, "", true},
        {"Echo", -1, -1, 7, "", true},
        {"Echo", -1, -1, 8, "", false},
        {"Радио Ёлка", -1, -1, -1, "ЁЛК", true},
        {"Радио Ёлка", -1, -1, -1, "ио ё", true},
        // "е" and "ё" are one letter for the search, in both cases and both directions.
        {"Радио Ёлка", -1, -1, -1, "елка", true},
        {"Радио Ёлка", -1, -1, -1, "ЕЛКА", true},
        {"Радио Ёлка", -1, -1, -1, "ёлк", true},
        {"Радио Ёлка", -1, -1, -1, "ёлки", false},
        {"Charlie", -1, -1, -1, "ARL", true},
        {"Charlie", -1, -1, -1, "arx", false},
        {"Charlie", 2, 11, 7, "char", true},
        {"Charlie", 2, 11, 8, "char", false},
    };
    for (const auto& c : cases) {
        const StationFilter filter(c.genre, c.subgenre, c.country, QString::fromUtf8(c.text));
        EXPECT_EQ(filter.passes(*f.station(QString::fromUtf8(c.station))), c.passes)
            << c.station << " " << c.genre << "/" << c.subgenre << "/" << c.country << " "
            << c.text;
    }
}

TEST(StationFilter, RestrictsOnlyWithAPositiveIdOrText) {
    EXPECT_FALSE(StationFilter(-1, 0, -1, "").restricts());
    EXPECT_TRUE(StationFilter(3, -1, -1, "").restricts());
    EXPECT_TRUE(StationFilter(-1, -1, 1, "").restricts());
    EXPECT_TRUE(StationFilter(-1, -1, -1, " ").restricts());
}

}  // namespace
