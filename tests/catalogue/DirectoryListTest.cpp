/*
 * Feeds short JSON station lists to DirectoryList::parse and checks the records, limits and
 * refusals that come back. station() makes one valid entry that a test extends or sets beside a
 * broken one, and byUuid() and names() pick the result apart. A refused list leaves `records`
 * empty, which is why tests assert it before they read from it; tooLarge tells a list above a
 * limit from one that cannot be read. The tests share constants and helpers but no changing state.
 */
#include "catalogue/DirectoryList.h"
#include "tools/directory/SyntheticDirectory.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <string>

namespace {

const std::string uuidA = "96062a7b-0601-11e8-ae97-52543be04c81";
const std::string uuidB = "11111111-2222-3333-4444-555555555555";

// `url` is the same for each station and url_resolved ends in the uuid, which shows which of the
// two a record took. `extra` has to begin with a comma.
std::string station(const std::string& uuid, const std::string& name,
                    const std::string& extra = "") {
    return R"({"stationuuid": ")" + uuid + R"(", "name": ")" + name +
           R"(", "url": "http://127.0.0.1/raw", "url_resolved": "http://127.0.0.1/)" + uuid +
           R"(")" + extra + "}";
}

DirectoryList::Result parse(const std::string& json, const QString& language = "en") {
    return DirectoryList::parse(json, language);
}

// The result points into records.stations and is valid as long as those records live; it is null
// when no station has the uuid.
const StationRecord* byUuid(const StationRecords& records, const std::string& uuid) {
    for (const StationRecord& record : records.stations) {
        if (record.uuid == QString::fromStdString(uuid)) {
            return &record;
        }
    }
    return nullptr;
}

QStringList names(const std::vector<FilterRecord>& records) {
    QStringList list;
    for (const FilterRecord& record : records) {
        list << record.name;
    }
    return list;
}

TEST(DirectoryListTest, AStationBecomesARecordWithItsResolvedAddressLogoCodecAndBitrate) {
    const auto result = parse("[" +
                              station(uuidA, "Jazz Café",
                                      R"(, "favicon": "https://logo.example/a.png",
                                         "codec": "AAC+", "bitrate": 64, "tags": "jazz",
                                         "homepage": "https://cafe.example/")") +
                              "]");
    ASSERT_TRUE(result.records);
    ASSERT_EQ(result.records->stations.size(), 1U);
    const StationRecord& record = result.records->stations.front();
    EXPECT_EQ(record.uuid.toStdString(), uuidA);
    EXPECT_EQ(record.name, QString::fromUtf8("Jazz Café"));
    EXPECT_EQ(record.stream.toStdString(), "http://127.0.0.1/" + uuidA);
    EXPECT_EQ(record.logo, "https://logo.example/a.png");
    EXPECT_EQ(record.codec, "AAC+");
    EXPECT_EQ(record.bitrate, 64);
    EXPECT_TRUE(record.description.contains("AAC+, 64 kbit/s"));
    EXPECT_TRUE(record.description.contains("https://cafe.example/"));
    // The id is derived from the uuid, not from the station's place in the list.
    EXPECT_EQ(record.id, DirectoryList::stableIdOf(record.uuid));
    EXPECT_GT(record.id, 0);
}

TEST(DirectoryListTest, StationsWithoutIdentityNameOrPlayableAddressAreLeftOutAndTheRestKept) {
    const struct {
        const char* what;
        std::string json;
    } cases[] = {
        {"no uuid", R"({"name": "X", "url": "http://127.0.0.1/x"})"},
        {"uuid with a slash", station("../../etc", "X")},
        {"empty name", station(uuidB, "  ")},
        {"ftp address", R"({"stationuuid": ")" + uuidB + R"(", "name": "X", "url": "ftp://h/x"})"},
        {"blank in address",
         R"({"stationuuid": ")" + uuidB + R"(", "name": "X", "url": "http://h/a b"})"},
        {"no host", R"({"stationuuid": ")" + uuidB + R"(", "name": "X", "url": "http:///x"})"},
        {"name not a text",
         R"({"stationuuid": ")" + uuidB + R"(", "name": 5, "url": "http://h/"})"},
        {"not an object", "17"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The broken entry comes first, so a reader that stopped at it would lose "Kept".
        const auto result = parse("[" + c.json + "," + station(uuidA, "Kept") + "]");
        ASSERT_TRUE(result.records);
        ASSERT_EQ(result.records->stations.size(), 1U);
        EXPECT_EQ(result.records->stations.front().name, "Kept");
    }
}

TEST(DirectoryListTest, AStationWithoutResolvedAddressPlaysItsListedOne) {
    // An empty url_resolved counts as missing, so `url` takes its place.
    const auto result = parse(R"([{"stationuuid": ")" + uuidA +
                              R"(", "name": "X", "url": "http://h/listed", "url_resolved": ""}])");
    ASSERT_TRUE(result.records);
    EXPECT_EQ(result.records->stations.at(0).stream, "http://h/listed");
}

TEST(DirectoryListTest, TagsInDifferentSpellingsMakeOneGenreAndFurtherTagsItsSubGenres) {
    const auto result =
        parse("[" + station(uuidA, "A", R"(, "tags": "Rock, hip-hop ,Indie")") + "," +
              station(uuidB, "B", R"(, "tags": " ROCK ,HipHop,indie")") + "," +
              station("c3", "C", R"(, "tags": "rock,Hard_Rock,HIP HOP")") + "]");
    ASSERT_TRUE(result.records);
    const StationRecords& records = *result.records;
    // Genres stand by number of stations: Hip hop and Rock have 3 each and follow the alphabet,
    // Indie has 2, Hard rock 1. Case, hyphens and blanks do not tell tags apart: "hip-hop",
    // "HipHop" and "HIP HOP" are one genre.
    EXPECT_EQ(names(records.genres), QStringList({"Hip hop", "Rock", "Indie", "Hard rock"}));
    EXPECT_EQ(byUuid(records, uuidA)->genres.size(), 3U);
    // Every tag is a genre here: no genre has further tags.
    for (const auto& [genre, subgenres] : records.subgenresOfGenre) {
        EXPECT_TRUE(subgenres.empty());
    }
}

TEST(DirectoryListTest, OnlyTheMostUsedTagsAreGenresAndTheOthersSubGenresOfTheirStationsGenres) {
    std::string json = "[";
    for (int i = 0; i < DirectoryList::maxGenres + 5; ++i) {
        // Tag gi is used by (maxGenres + 5 - i) stations.
        for (int n = 0; n < DirectoryList::maxGenres + 5 - i; ++n) {
            // Each station carries g0 as well, so g0 is the most used tag and a station's rarer
            // tag has a genre to be a sub-genre of.
            json += station("s" + std::to_string(i) + "-" + std::to_string(n), "S",
                            R"(, "tags": "g)" + std::to_string(i) + R"(,g0")") +
                    ",";
        }
    }
    json.back() = ']';
    const auto result = parse(json);
    ASSERT_TRUE(result.records);
    const StationRecords& records = *result.records;
    ASSERT_EQ(records.genres.size(), static_cast<std::size_t>(DirectoryList::maxGenres));
    EXPECT_EQ(records.genres.front().name, "G0");
    const QStringList subgenres = names(records.subgenres);
    // With a maxGenres of 60, i runs from 0 to 64: g0 to g59 become genres and g60 to g64, used by
    // 5 stations down to 1, sub-genres.
    EXPECT_TRUE(subgenres.contains("G64")) << "the least used tag is a sub-genre of G0";
    EXPECT_FALSE(subgenres.contains("G1"));
}

TEST(DirectoryListTest, CountriesComeFromTheCodeNamedInTheActiveLanguage) {
    const std::string json = "[" + station(uuidA, "A", R"(, "countrycode": "de")") + "," +
                             station(uuidB, "B", R"(, "countrycode": "XX1")") + "]";
    const auto english = parse(json, "en");
    ASSERT_TRUE(english.records);
    ASSERT_EQ(english.records->countries.size(), 1U);
    EXPECT_EQ(english.records->countries.front().name, "Germany");
    EXPECT_EQ(byUuid(*english.records, uuidA)->country, english.records->countries.front().id);
    // 0 stands for no country: "XX1" is no country code and adds no record to the list.
    EXPECT_EQ(byUuid(*english.records, uuidB)->country, 0);
    const auto russian = parse(json, "ru");
    ASSERT_TRUE(russian.records);
    EXPECT_EQ(russian.records->countries.front().name, QString::fromUtf8("Германия"));
}

TEST(DirectoryListTest, TheStationsWithTheMostVotesAndClicksAreRecommended) {
    // "top" has fewer votes than the stations with 100 and earns its place by its clicks. "low"
    // ranks behind recommendedCount + 1 stations, so no place is left for it.
    std::string json = "[" + station("top", "Top", R"(, "votes": 10, "clickcount": 5000)") + "," +
                       station("none", "None", R"(, "votes": 0, "clickcount": 0)");
    for (int i = 0; i < DirectoryList::recommendedCount; ++i) {
        json += "," + station("v" + std::to_string(i), "V", R"(, "votes": 100)");
    }
    json += "," + station("low", "Low", R"(, "votes": 1)") + "]";
    const auto result = parse(json);
    ASSERT_TRUE(result.records);
    EXPECT_TRUE(byUuid(*result.records, "top")->recommended);
    EXPECT_FALSE(byUuid(*result.records, "none")->recommended);
    EXPECT_FALSE(byUuid(*result.records, "low")->recommended);
    EXPECT_TRUE(byUuid(*result.records, "v0")->recommended);
}

TEST(DirectoryListTest, BytesThatAreNotUtf8CostTheirFieldACharacterNotTheList) {
    // \xC3 opens a sequence of two bytes, but \x28 is "(" and cannot continue it. The lone \xC3
    // becomes U+FFFD (EF BF BD) and the bracket stays.
    const std::string json =
        "[" + station(uuidA, "Bad \xC3\x28 name") + "," + station(uuidB, "Good") + "]";
    const auto result = parse(json);
    ASSERT_TRUE(result.records);
    ASSERT_EQ(result.records->stations.size(), 2U);
    EXPECT_EQ(byUuid(*result.records, uuidA)->name, QString::fromUtf8("Bad \xEF\xBF\xBD( name"));
    EXPECT_EQ(byUuid(*result.records, uuidB)->name, "Good");
}

TEST(DirectoryListTest, MarkupAndBidirectionalControlsInNamesStayPlainText) {
    // The literal is split before "FM" because a hex escape takes in every hex digit that follows,
    // so \xAE would swallow the F. E2 80 AE is U+202E, the right-to-left override, which is
    // dropped while the markup stays as typed.
    const auto result = parse("[" +
                              station(uuidA,
                                      "<b>Bold</b> \xE2\x80\xAE"
                                      "FM") +
                              "]");
    ASSERT_TRUE(result.records);
    EXPECT_EQ(result.records->stations.at(0).name, "<b>Bold</b> FM");
}

TEST(DirectoryListTest, AnAnswerThatIsNoStationListGivesNoRecords) {
    for (const char* text : {"", "{}", "<html>captive portal</html>", "[1, 2", "\"text\""}) {
        SCOPED_TRACE(text);
        const auto result = parse(text);
        EXPECT_FALSE(result.records);
        EXPECT_FALSE(result.tooLarge);
    }
}

TEST(DirectoryListTest, ListsAboveTheCountOrSizeLimitAreRefusedAsTooLarge) {
    std::string many = "[";
    // The <= makes maxStations + 1 entries. They are empty objects that would give no station, so
    // the limit counts entries, not kept stations.
    for (std::size_t i = 0; i <= DirectoryList::maxStations; ++i) {
        many += "{},";
    }
    many.back() = ']';
    EXPECT_TRUE(parse(many).tooLarge);
    // The four bytes of brackets and quotes put this single entry just above maxTextBytes.
    std::string huge = "[\"" + std::string(DirectoryList::maxTextBytes, 'x') + "\"]";
    EXPECT_TRUE(parse(huge).tooLarge);
}

TEST(DirectoryListTest, FiftyThousandStationsOfRealWorldVarietyLoad) {
    const int count = 50'000;
    const QByteArray json =
        SyntheticDirectory::list(count, "http://127.0.0.1:1", "http://127.0.0.1:1");
    EXPECT_GT(json.size(), 30 * 1024 * 1024);
    // Views the bytes in place instead of copying more than 30 MiB into a std::string for the
    // helper parse().
    const auto result = DirectoryList::parse(std::string_view(json.constData(), json.size()), "en");
    ASSERT_TRUE(result.records);
    // The synthetic list holds entries that give no station; leftOut() says how many of them to
    // expect.
    EXPECT_EQ(result.records->stations.size(),
              static_cast<std::size_t>(count - SyntheticDirectory::leftOut(count)));
    EXPECT_FALSE(result.records->genres.empty());
    EXPECT_FALSE(result.records->countries.empty());
    const StationRecord* alpha =
        byUuid(*result.records, SyntheticDirectory::uuidOf(0).toStdString());
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(alpha->recommended);
}

}  // namespace
