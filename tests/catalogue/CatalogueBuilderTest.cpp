/*
 * Parses small catalogue texts into controller.jsonChannel, runs the steps of CatalogueBuilder on
 * them and compares the rows they leave in the controller's lists. Builder and tests share one
 * TController, so a step reads the document loaded last and its rows are looked up in the
 * controller. Genres and sub-genres are built before they are linked, since the links point at
 * rows of those lists.
 */
#include "catalogue/CatalogueBuilder.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/TController.h"
#include "core/TRConfig.h"
#include "platform/RegStore.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

namespace {

// The uid is the id with a 0 appended, so id 20 gives uid 200. `name` goes into the JSON as it is,
// so it has to be escaped already; `extra` follows the last member directly and has to begin with
// its own comma.
std::string station(int id, const std::string& name, const std::string& extra = "") {
    const std::string number = std::to_string(id);
    return R"({"id": )" + number + R"(, "uid": )" + number + R"(0, "recomended": 0, "name": ")" +
           name + R"(", "descr": "", "stream": "http://127.0.0.1/)" + number + R"(", "logo": "l/)" +
           number + R"(.png", "created": "", "country_id": 1)" + extra + "}";
}

class CatalogueBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        config_ = std::make_unique<TRConfig>();
        RConfig = config_.get();
    }
    // TearDown runs before the fixture's members are destroyed, so RConfig is cleared while
    // config_ still owns the store and does not dangle into the next test.
    void TearDown() override { RConfig = nullptr; }

    void load(const std::string& json) {
        controller.jsonChannel = CatalogueDocument::parse(json);
        ASSERT_NE(controller.jsonChannel, nullptr) << json;
    }

    // The catalogue of the given members, with empty lists for the others.
    void loadLists(const std::string& genres, const std::string& subgenres,
                   const std::string& links, const std::string& stations = "") {
        load(R"({"genres": [)" + genres + R"(], "subgenres": [)" + subgenres +
             R"(], "countries": [], "genres_subgenres": {)" + links + R"(}, "stations": [)" +
             stations + "]}");
    }

    // `step` points to a member without arguments or result, so buildStations, which returns a row
    // index, does not fit here. An empty text means that the step went through.
    QString failureOf(void (CatalogueBuilder::*step)()) {
        try {
            (builder.*step)();
        } catch (const CatalogueError& error) {
            return error.text();
        }
        return {};
    }

    static QStringList namesOf(const std::vector<std::unique_ptr<TMainFilter>>& rows) {
        QStringList names;
        for (const auto& row : rows) {
            names << row->name;
        }
        return names;
    }

    static std::vector<int> subGenreIdsOf(const TMainFilter& genre) {
        std::vector<int> ids;
        for (const TMainFilter* sub : genre.items_subfilters) {
            ids.push_back(sub->id);
        }
        return ids;
    }

    TempHome home;
    std::unique_ptr<TRConfig> config_;
    TController controller;
    CatalogueBuilder builder{controller};
};

}  // namespace

TEST_F(CatalogueBuilderTest, BuildsEveryListInAlphabetOrderWithExactlyTheRowsBuilt) {
    // The delimiter json is needed because the text holds )" in "(none)", which would end a plain
    // R"( literal.
    load(R"json({
        "genres": [{"id": 1, "name": "Rock"}, {"id": 2, "name": "Джаз"}, {"id": 3, "name": "(none)"}],
        "subgenres": [{"id": 10, "name": "indie"}, {"id": 11, "name": "Альт"}],
        "countries": [{"id": 7, "name": "Україна"}, {"id": 8, "name": "Германия"}, {"id": 9, "name": "Austria"}],
        "genres_subgenres": {},
        "stations": [)json" +
         station(1, "Яркое") + "," + station(2, "ъ-радио") + "," + station(3, "Alpha") + "," +
         station(4, "7 Sky") + "," + station(5, "ёлка") + "," + station(6, "Ыхх") + "," +
         station(7, "(Test)") + "]}");
    builder.buildGenres();
    builder.buildSubGenres();
    builder.linkSubGenres();
    builder.buildCountries();
    builder.buildStations();

    EXPECT_EQ(namesOf(controller.itemsGenre), QStringList({"Джаз", "Rock"}));
    EXPECT_EQ(namesOf(controller.itemsSubGenre), QStringList({"Альт", "indie"}));
    // "У" of Ukrainian is the Cyrillic "у"; the Latin list follows the Cyrillic one.
    EXPECT_EQ(namesOf(controller.itemsCountrie), QStringList({"Германия", "Україна", "Austria"}));
    QStringList stations;
    for (std::size_t k = 0; k < controller.itemsChannel.size(); ++k) {
        stations << controller.itemsChannel[k]->name;
        // addrC is the place in display order, not in the document: "ёлка" is the fifth station
        // there and gets 0.
        EXPECT_EQ(controller.itemsChannel[k]->addrC, static_cast<int>(k));
        EXPECT_EQ(controller.itemsChannel[k]->item_type, pmain);
        EXPECT_EQ(controller.itemsChannel[k]->style, "itemchans");
    }
    // Five of the seven stations get a row: "Ыхх" and "(Test)" are left out, as "(none)" is among
    // the genres. Cyrillic names come first, then the Latin one, then the one that begins with a
    // digit.
    EXPECT_EQ(stations, QStringList({"ёлка", "Яркое", "ъ-радио", "Alpha", "7 Sky"}));
    for (const auto& genre : controller.itemsGenre) {
        EXPECT_EQ(genre->style, "itemfilters");
    }
}

TEST_F(CatalogueBuilderTest, BuildingAgainReplacesTheRowsInsteadOfAddingThem) {
    loadLists(R"({"id": 1, "name": "Rock"})", "", "", station(1, "Alpha"));
    builder.buildGenres();
    builder.buildStations();
    builder.buildGenres();
    builder.buildStations();
    EXPECT_EQ(controller.itemsGenre.size(), 1u);
    EXPECT_EQ(controller.itemsChannel.size(), 1u);
}

TEST_F(CatalogueBuilderTest, FindsTheRowToReplayFromTheStoredLastPlayedStation) {
    const struct {
        int lastplayid;  // -2: not stored
        int istype;      // -2: not stored
        int expected;
    } cases[] = {
        {20, 0, 2},                 // the later of two rows with id 20 (display order: a, b, c)
        {20, 1, 2},                 // a favourite replays from its catalogue row
        {30, 0, 1},   {20, 2, -1},  // an own station played last
        {20, -2, -1}, {-2, 0, -1}, {99, 0, -1},
    };
    loadLists("", "", "", station(20, "c-first") + "," + station(30, "b") + "," + station(20, "a"));
    for (const auto& c : cases) {
        if (c.lastplayid != -2) {
            RConfig->WriteInteger("lastplayid", c.lastplayid);
        }
        if (c.istype != -2) {
            RConfig->WriteInteger("istype", c.istype);
        }
        EXPECT_EQ(builder.buildStations(), c.expected) << c.lastplayid << " " << c.istype;
        // Each case starts without stored values because the file is removed here. Left in place,
        // the lastplayid 20 of case {20, -2} would let {-2, 0} find row 2 instead of -1.
        QFile::remove(platform::RegStore::forKey("Software\\Tunavox\\TVX").filePath());
    }
}

TEST_F(CatalogueBuilderTest, LinksEachGenreToTheSubGenresThatExist) {
    // Genre 1 names the unknown id 99, which is skipped, and the text "10", which counts as the
    // number 10. Key 77 belongs to no genre and links nothing.
    loadLists(R"({"id": 1, "name": "Rock"}, {"id": 2, "name": "Pop"}, {"id": 3, "name": "Jazz"},
                 {"id": 1, "name": "Rock again"})",
              R"({"id": 10, "name": "Indie"}, {"id": 11, "name": "Alt"}, {"id": 12, "name": "Glam"},
                 {"id": 11, "name": "Beat"})",
              R"("1": [12, 99, "10", 11], "2": [10], "2": [12, 12], "3": [10], "3": "none",
                 "77": [10])");
    builder.buildGenres();
    builder.buildSubGenres();
    builder.linkSubGenres();

    // Display order of the genres: Jazz, Pop, Rock, Rock again; of the sub-genres: Alt, Beat, Glam,
    // Indie.
    ASSERT_EQ(controller.itemsGenre.size(), 4u);
    const TMainFilter& jazz = *controller.itemsGenre[0];
    const TMainFilter& pop = *controller.itemsGenre[1];
    const TMainFilter& rock = *controller.itemsGenre[2];
    const TMainFilter& rockAgain = *controller.itemsGenre[3];
    // Links keep the order of the document's array, 12, 10, 11, not the display order of the
    // sub-genres; both genres with id 1 get the same list.
    EXPECT_EQ(subGenreIdsOf(rock), (std::vector<int>{12, 10, 11}));
    EXPECT_EQ(subGenreIdsOf(rockAgain), (std::vector<int>{12, 10, 11}));
    // Id 11 belongs to two sub-genre rows: the last one in the list ("Beat") is linked.
    EXPECT_EQ(rock.items_subfilters[2]->name, "Beat");
    // The second member "2" replaces the first, so 10 is gone, while an id repeated inside one
    // array is linked twice.
    EXPECT_EQ(subGenreIdsOf(pop), (std::vector<int>{12, 12}));
    // A later member that is not an array leaves the earlier list.
    EXPECT_EQ(subGenreIdsOf(jazz), (std::vector<int>{10}));
    // A link is the address of a row in itemsSubGenre, not a copy, so linking needs the rows to be
    // there already. "Indie" is index 3 of Alt, Beat, Glam, Indie.
    EXPECT_EQ(jazz.items_subfilters[0], controller.itemsSubGenre[3].get());
    for (const auto& sub : controller.itemsSubGenre) {
        EXPECT_TRUE(sub->items_subfilters.empty());
    }
}

TEST_F(CatalogueBuilderTest, ReportsEachFailureWithItsSectionText) {
    const struct {
        void (CatalogueBuilder::*step)();
        const char* json;
        const char* error;
    } cases[] = {
        {&CatalogueBuilder::buildGenres, R"({})", "create Genre - member \"genres\" not found"},
        {&CatalogueBuilder::buildSubGenres, R"({"subgenres": 5})",
         "create SubGenre - member \"subgenres\" is not an array"},
        {&CatalogueBuilder::buildCountries, R"({"countries": {}})",
         "create Countryes - member \"countries\" is not an array"},
        {&CatalogueBuilder::linkSubGenres, R"({"genres_subgenres": {"pop": [1]}})",
         "create genres_subgenres - member name \"pop\" of \"genres_subgenres\": \"pop\" is not a "
         "valid integer value"},
        {&CatalogueBuilder::linkSubGenres, R"({})",
         "create genres_subgenres - member \"genres_subgenres\" not found"},
    };
    for (const auto& c : cases) {
        // All these texts are valid JSON objects, so load() succeeds and the error comes from the
        // step itself. No rows are built before linkSubGenres, so the key "pop" is reported even
        // without a genre to link.
        load(c.json);
        EXPECT_EQ(failureOf(c.step), c.error) << c.json;
    }
}

// One broken record costs that record only: the ones before and after it are built.
TEST_F(CatalogueBuilderTest, LeavesOutABrokenRecordAndBuildsTheRestOfItsList) {
    // Broken are an id that is no number, a missing id, a missing name, an id with a fraction and
    // a station with nothing but id and name.
    loadLists(R"({"id": 1, "name": "Pop"}, {"id": "x", "name": "Jazz"}, {"name": "Folk"},)"
              R"( {"id": 3, "name": "Rock"})",
              R"({"id": 5}, {"id": 6, "name": "Indie"})", "",
              station(1, "beta") + "," + station(2, "alpha") + "," +
                  R"({"id": "2.5", "name": "gamma"})" + "," + R"({"id": 3, "name": "epsilon"})" +
                  "," + station(4, "delta"));
    builder.buildAll();
    QStringList genres, subGenres, stations;
    for (const auto& row : controller.itemsGenre) {
        genres << row->name;
    }
    for (const auto& row : controller.itemsSubGenre) {
        subGenres << row->name;
    }
    for (const auto& row : controller.itemsChannel) {
        stations << row->name;
    }
    EXPECT_EQ(genres, QStringList({"Pop", "Rock"}));
    EXPECT_EQ(subGenres, QStringList({"Indie"}));
    EXPECT_EQ(stations, QStringList({"alpha", "beta", "delta"}));
    // addrC has no gaps although two of the five stations drop out: the rows get 0, 1 and 2.
    for (std::size_t i = 0; i < controller.itemsChannel.size(); ++i) {
        EXPECT_EQ(controller.itemsChannel[i]->addrC, int(i));
    }
}

TEST_F(CatalogueBuilderTest, NeedsADocument) {
    EXPECT_EQ(failureOf(&CatalogueBuilder::buildGenres), "create Genre - error json2");
    try {
        builder.buildStations();
        FAIL() << "no error";
    } catch (const CatalogueError& error) {
        EXPECT_EQ(error.text(), "create Channel - error json2");
    }
}
