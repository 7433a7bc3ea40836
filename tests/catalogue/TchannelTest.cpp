/*
 * Checks how Tchannel rows are built from the station objects of a parsed catalogue, and which
 * input is refused with a CatalogueError. The helpers take a complete station, change or remove
 * one member, wrap the text in a catalogue and parse it; the tests then hand a station to
 * Tchannel::Create. A station element only points into its parsed document, so the document must
 * live until Create has returned. Several tests destroy it afterwards to show that the row needs
 * it no longer. Rows can also share one StationDetails store, and rows of one document share their
 * genre texts, whose total size is limited.
 */
#include "catalogue/CatalogueDocument.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/Tchannel.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using Members = std::vector<std::pair<std::string, std::string>>;

// A complete station object: member names and their JSON text, in document order.
const Members fullMembers = {{"id", "17"},
                             {"uid", "\"901\""},
                             {"recomended", "1"},
                             {"name", "\"Радио Jazz\""},
                             {"descr", "\"Smooth\""},
                             {"stream", "\"http://127.0.0.1/jazz?name=джаз\""},
                             {"logo", "\"http://127.0.0.1/logos/abc.png\""},
                             {"created", "\"2020-01-02\""},
                             {"country_id", "\"7\""},
                             {"genres_ids", "[5, 3]"},
                             {"subgenres_ids", "[12, \"11\"]"},
                             {"extra", "\"ignored\""}};

// Values go in as raw JSON, so a text member must bring its own quotes and escapes; only the keys
// are quoted here.
std::string objectText(const Members& members) {
    std::string text = "{";
    for (const auto& [key, value] : members) {
        // Before the first member the text is just the opening brace, so a size above 1 means a
        // comma is due: id and uid give {"id": 17, "uid": "901"}.
        text += (text.size() > 1 ? ", \"" : "\"") + key + "\": " + value;
    }
    return text + "}";
}

// The complete station with one member given another JSON text, or removed (empty text).
std::string stationWith(const std::string& member, const std::string& value) {
    // Works on a copy, since the other tests rely on the complete list staying as it is.
    Members members = fullMembers;
    // The member must be one of those in fullMembers: the result is used without a check against
    // end(), and erasing or writing through end() is undefined.
    const auto found = std::find_if(members.begin(), members.end(),
                                    [&](const auto& entry) { return entry.first == member; });
    // Empty means no JSON at all. An empty JSON text is passed as two quote characters, so it
    // replaces the value instead of removing the member.
    if (value.empty()) {
        members.erase(found);
    } else {
        found->second = value;
    }
    return objectText(members);
}

// Must stay below fullMembers: objects at namespace scope in one source file are initialised in
// order of definition, and this one reads that list.
const std::string fullStation = objectText(fullMembers);

// A catalogue with the genres 3 "Pop" and 5 "Rock" (in that document order) and the given stations.
std::unique_ptr<CatalogueDocument> catalogueWith(const std::string& stations,
                                                 const std::string& genres =
                                                     R"([{"id": 3, "name": "Pop"},
                                                         {"id": "5", "name": "Rock"}])") {
    // The stations text goes between brackets, so it may hold one object or several joined by
    // commas, while the genres text must bring its own brackets.
    const std::string json = R"({"genres": )" + genres + R"(, "stations": [)" + stations + "]}";
    auto document = CatalogueDocument::parse(json);
    EXPECT_NE(document, nullptr) << json;
    return document;
}

// The element returned is a view into the document's memory and is valid only as long as the
// document lives. value() throws if the array is missing or empty.
simdjson::dom::element firstStation(const CatalogueDocument& document) {
    return document.root()["stations"].at(0).value();
}

// Gives the message of the CatalogueError thrown by Create, or a null QString when the station is
// accepted. Other exceptions pass through and fail the calling test.
QString creationError(const CatalogueDocument& document) {
    try {
        Tchannel::Create(firstStation(document), pmain, &document);
    } catch (const CatalogueError& error) {
        return error.text();
    }
    return {};
}

}  // namespace

namespace {

// Copies the ids into a vector because std::span has no operator==, which EXPECT_EQ needs.
std::vector<std::int32_t> idsOf(std::span<const std::int32_t> ids) {
    return {ids.begin(), ids.end()};
}

}  // namespace

TEST(TchannelTest, FillsEveryFieldFromAStationObject) {
    auto document = catalogueWith(fullStation);
    const auto row = Tchannel::Create(firstStation(*document), pfavorites, document.get());
    document.reset();  // the row keeps what it reads later
    EXPECT_EQ(row->style, "itemchans");
    EXPECT_EQ(row->item_type, pfavorites);
    EXPECT_EQ(row->height, 52);
    EXPECT_EQ(row->id, 17);
    EXPECT_EQ(row->uid, 901);
    EXPECT_EQ(row->recomended, 1);
    EXPECT_EQ(row->name, "Радио Jazz");
    EXPECT_EQ(row->descr(), "Smooth");
    // The row holds the address as bytes in the local 8-bit encoding, so the expected text takes
    // the same conversion; the non-ASCII letters in the query make the encoding matter.
    EXPECT_EQ(row->stream, QString("http://127.0.0.1/jazz?name=джаз").toLocal8Bit());
    EXPECT_EQ(row->logo(), "http://127.0.0.1/logos/abc.png");
    EXPECT_EQ(row->image, "abc.png");
    EXPECT_EQ(row->created(), "2020-01-02");
    EXPECT_EQ(row->country, 7);
    // The ids keep the order of the station's own list, 5 before 3, unlike the genre names checked
    // below, which follow the catalogue's list.
    EXPECT_EQ(idsOf(row->genres()), (std::vector<std::int32_t>{5, 3}));
    // The list mixes the number 12 with the text "11"; both forms are read as integers.
    EXPECT_EQ(idsOf(row->subgenres()), (std::vector<std::int32_t>{12, 11}));
    // Each name is preceded by a space, so the text starts with one. Pop comes first because genre
    // 3 stands before genre 5 in the catalogue.
    EXPECT_EQ(row->Fgenretxt, " Pop Rock");
    EXPECT_TRUE(row->idmy.isEmpty());
    EXPECT_FALSE(row->InFavorites || row->Selectable || row->Played);
    EXPECT_EQ(row->addrF, -1);
    EXPECT_EQ(row->addrC, -1);
}

// The rows of one catalogue keep their ids and texts side by side in one store: each row reads
// back its own, whatever the lengths (none, multi-byte, long) of its neighbours'.
TEST(TchannelTest, RowsSharingOneStoreEachReadTheirOwnIdsAndTexts) {
    // The second row is empty throughout and the third is long, so a wrong offset or length would
    // show in a neighbour. In the fourth, the genres are a text and the subgenres an object;
    // neither is an array, and both must give no ids.
    const struct {
        std::string genres, subgenres, descr, logo, created;
    } cases[] = {
        {"[5, 3]", "[12, 11]", "Smooth", "http://127.0.0.1/a.png", "2020-01-02"},
        {"[]", "[]", "", "", ""},
        {"[3]", "[7, 7, 7, 8]", std::string(70000, 'x'), "l/ё.png", "вчера"},
        {"\"3\"", "{}", "Ясно — ъ 😀", "b.png", ""},
    };
    std::string stations;
    for (const auto& c : cases) {
        Members members = fullMembers;
        for (auto& [key, value] : members) {
            // The pairs must all have the same type for the braced list to compile: a literal key
            // with a std::string value.
            for (const auto& [wanted, text] :
                 {std::pair{"genres_ids", c.genres}, std::pair{"subgenres_ids", c.subgenres},
                  std::pair{"descr", '"' + c.descr + '"'}, std::pair{"logo", '"' + c.logo + '"'},
                  std::pair{"created", '"' + c.created + '"'}}) {
                // Members whose key is not in the list keep the value from the complete station.
                value = key == wanted ? text : value;
            }
        }
        stations += (stations.empty() ? "" : ", ") + objectText(members);
    }
    auto document = catalogueWith(stations);
    // One store is handed to each Create call, so the ids and texts of all four rows end up
    // together.
    const auto details = std::make_shared<StationDetails>();
    std::vector<std::unique_ptr<Tchannel>> rows;
    for (const simdjson::dom::element station : document->root()["stations"].get_array()) {
        rows.push_back(Tchannel::Create(station, pmain, document.get(), details));
    }
    // Called once the last row is added and before anything is read, so the checks below also
    // cover reading from the shrunk store.
    details->shrink();
    // Only possible after the loop, whose station elements point into the document.
    document.reset();
    const std::vector<std::int32_t> genres[] = {{5, 3}, {}, {3}, {}};
    const std::vector<std::int32_t> subgenres[] = {{12, 11}, {}, {7, 7, 7, 8}, {}};
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(idsOf(rows[k]->genres()), genres[k]) << k;
        EXPECT_EQ(idsOf(rows[k]->subgenres()), subgenres[k]) << k;
        EXPECT_EQ(rows[k]->descr(), QString::fromStdString(cases[k].descr)) << k;
        EXPECT_EQ(rows[k]->logo(), QString::fromStdString(cases[k].logo)) << k;
        EXPECT_EQ(rows[k]->created(), QString::fromStdString(cases[k].created)) << k;
    }
}

// The favourites copy is the same station with marks of its own; it outlives its original.
TEST(TchannelTest, ACopyHasTheStationsDataAndFreshMarks) {
    auto document = catalogueWith(fullStation);
    auto original = Tchannel::Create(firstStation(*document), pmain, document.get());
    document.reset();
    // Sets the marks and both addr fields away from their initial values, so a copy that took them
    // over would fail the last checks.
    original->InFavorites = original->Selectable = original->Played = true;
    original->addrF = 4;
    original->addrC = 9;
    const auto copy = original->copyAs(pfavorites);
    // The original goes before the first read, so a copy that still pointed into it would be
    // caught.
    original.reset();
    EXPECT_EQ(copy->item_type, pfavorites);
    EXPECT_EQ(copy->style, "itemchans");
    EXPECT_EQ(copy->id, 17);
    EXPECT_EQ(copy->uid, 901);
    EXPECT_EQ(copy->recomended, 1);
    EXPECT_EQ(copy->name, "Радио Jazz");
    EXPECT_EQ(copy->stream, QString("http://127.0.0.1/jazz?name=джаз").toLocal8Bit());
    EXPECT_EQ(copy->image, "abc.png");
    EXPECT_EQ(copy->country, 7);
    EXPECT_EQ(copy->Fgenretxt, " Pop Rock");
    EXPECT_EQ(copy->descr(), "Smooth");
    EXPECT_EQ(copy->logo(), "http://127.0.0.1/logos/abc.png");
    EXPECT_EQ(copy->created(), "2020-01-02");
    EXPECT_EQ(idsOf(copy->genres()), (std::vector<std::int32_t>{5, 3}));
    EXPECT_EQ(idsOf(copy->subgenres()), (std::vector<std::int32_t>{12, 11}));
    EXPECT_FALSE(copy->InFavorites || copy->Selectable || copy->Played);
    EXPECT_EQ(copy->addrF, -1);
    EXPECT_EQ(copy->addrC, -1);
}

TEST(TchannelTest, ReadsIntegersFromNumbersAndDecimalTextsOnly) {
    // The limits are tested from both sides: 2147483647 fits and 2147483648 is one too many, as
    // number and as text. 17.0 and 1e3 are refused although their values are whole, because JSON
    // parses them as floating point. For refused values the expected field is not looked at.
    const struct {
        const char* value;
        bool valid;
        std::int32_t expected;
    } cases[] = {
        {"17", true, 17},
        {"\"17\"", true, 17},
        {"\"-5\"", true, -5},
        {"-2147483648", true, INT32_MIN},
        {"\"2147483647\"", true, INT32_MAX},
        {"\"17.0\"", false, 0},
        {"17.0", false, 0},
        {"1e3", false, 0},
        {"2147483648", false, 0},
        {"\"2147483648\"", false, 0},
        {"18446744073709551615", false, 0},
        {"\"99999999999999999999999\"", false, 0},
        {"\"\"", false, 0},
        {"\" 17\"", false, 0},
        {"\"+17\"", false, 0},
        {"\"0x11\"", false, 0},
        {"true", false, 0},
        {"null", false, 0},
        {"[17]", false, 0},
    };
    for (const auto& c : cases) {
        const auto document = catalogueWith(stationWith("id", c.value));
        if (c.valid) {
            EXPECT_EQ(Tchannel::Create(firstStation(*document), pmain, document.get())->id,
                      c.expected)
                << c.value;
        } else {
            // Only the start is compared, as it names the member. An accepted value gives an empty
            // message, which does not start this way, so it fails here too.
            EXPECT_TRUE(creationError(*document).startsWith("member \"id\": ")) << c.value;
        }
    }
}

TEST(TchannelTest, NamesTheMissingOrUnreadableMember) {
    // An empty value removes the member. The genre ids are not among the removed ones because a
    // station without them is still accepted, as the genre order test shows.
    const struct {
        const char* member;
        const char* value;
        const char* error;
    } cases[] = {
        {"id", "", "member \"id\" not found"},
        {"uid", "", "member \"uid\" not found"},
        {"recomended", "", "member \"recomended\" not found"},
        {"name", "", "member \"name\" not found"},
        {"descr", "", "member \"descr\" not found"},
        {"stream", "", "member \"stream\" not found"},
        {"logo", "", "member \"logo\" not found"},
        {"created", "", "member \"created\" not found"},
        {"country_id", "", "member \"country_id\" not found"},
        {"name", "12", "member \"name\" is not a text"},
        {"country_id", "\"x7\"", "member \"country_id\": \"x7\" is not a valid integer value"},
        {"genres_ids", "[3, \"a\"]",
         "an element of \"genres_ids\": \"a\" is not a valid integer value"},
    };
    for (const auto& c : cases) {
        const auto document = catalogueWith(stationWith(c.member, c.value));
        // Compares the whole message, so a change of wording in the errors must be made here as
        // well.
        EXPECT_EQ(creationError(*document), c.error) << c.member;
    }
}

TEST(TchannelTest, RefusesAValueThatIsNotAnObjectAndAMissingDocument) {
    const auto document = catalogueWith(std::string("[1, 2]"));
    try {
        // Both arguments are bad here: the station is an array and the document is null. The
        // message "error json" shows that the station is checked first.
        Tchannel::Create(firstStation(*document), pmain, nullptr);
        FAIL() << "no error";
    } catch (const CatalogueError& error) {
        EXPECT_EQ(error.text(), "error json");
    }
    const auto valid = catalogueWith(fullStation);
    try {
        // With a proper object the null document is what remains, and it has its own message.
        Tchannel::Create(firstStation(*valid), pmain, nullptr);
        FAIL() << "no error";
    } catch (const CatalogueError& error) {
        EXPECT_EQ(error.text(), "error json2");
    }
}

TEST(TchannelTest, WritesGenreNamesInTheDocumentOrderOfGenres) {
    // The text follows the catalogue's genres, not the station's ids: [5, 3] still gives Pop
    // before Rock. The unknown id 99 adds nothing and raises no error, and a bare text "3" is not
    // a list, so it names no genre although genre 3 exists.
    const struct {
        const char* ids;
        const char* text;
    } cases[] = {
        {"[3, 5]", " Pop Rock"},
        {"[5, 3]", " Pop Rock"},
        {"[3, 3]", " Pop"},  // an id listed twice names its genre once
        {"[5, 3, 5, 3, 5]", " Pop Rock"},
        {"[5, 99]", " Rock"},
        {"[]", ""},
        {"\"3\"", ""},
    };
    for (const auto& c : cases) {
        const auto document = catalogueWith(stationWith("genres_ids", c.ids));
        EXPECT_EQ(Tchannel::Create(firstStation(*document), pmain, document.get())->Fgenretxt,
                  c.text)
            << c.ids;
    }
    // Removing genre ids altogether is allowed and gives the same result as an empty list.
    const auto withoutIds = catalogueWith(stationWith("genres_ids", ""));
    const auto row = Tchannel::Create(firstStation(*withoutIds), pmain, withoutIds.get());
    EXPECT_TRUE(row->genres().empty());
    EXPECT_TRUE(row->Fgenretxt.isEmpty());
}

TEST(TchannelTest, ReadsGenreNamesByMemberPositionNotByKey) {
    // The first member is taken as the id and the second as the name, whatever their keys.
    const auto renamed =
        catalogueWith(stationWith("genres_ids", "[3]"), R"([{"code": 3, "title": "Pop"}])");
    // The id 3 is found under "code" and the name under "title", so the keys play no part.
    EXPECT_EQ(Tchannel::Create(firstStation(*renamed), pmain, renamed.get())->Fgenretxt, " Pop");

    const auto swapped =
        catalogueWith(stationWith("genres_ids", "[3]"), R"([{"name": "Pop", "id": 3}])");
    // A genre whose first member is no id is broken: left out, the station is built without it.
    EXPECT_EQ(creationError(*swapped), QString());
    EXPECT_EQ(Tchannel::Create(firstStation(*swapped), pmain, swapped.get())->Fgenretxt, "");
    // A station without genres never reads the genre list.
    const auto noGenres =
        catalogueWith(stationWith("genres_ids", ""), R"([{"name": "Pop", "id": 3}])");
    EXPECT_EQ(creationError(*noGenres), QString());
}

TEST(TchannelTest, TakesTheImageNameAfterTheLastSlash) {
    // A logo ending in a slash leaves nothing after it and gives an empty name; one without a
    // slash is taken whole.
    const struct {
        const char* logo;
        const char* image;
    } cases[] = {
        {"http://host/logos/abc.png", "abc.png"},
        {"logos/abc.png", "abc.png"},
        {"http://host/logos/", ""},
        {"abc.png", "abc.png"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Tchannel::get_imagename(c.logo), c.image) << c.logo;
    }
}

// Genre names are the catalogue's to choose: long ones in many combinations must not make the
// genre texts of one document grow without bound.
TEST(TchannelTest, TheGenreTextsOfOneDocumentStayWithinTheirLimit) {
    const std::string longName(1'000'000, 'g');
    constexpr int genreCount = 12;
    std::string genres = "[";
    for (int id = 1; id <= genreCount; ++id) {
        genres += std::string(id > 1 ? ", " : "") + R"({"id": )" + std::to_string(id) +
                  R"(, "name": ")" + longName + R"("})";
    }
    std::string stations;
    for (int first = 1; first <= genreCount; ++first) {
        // Starting at first + 1 gives each pair once, 12 * 11 / 2 = 66 in all. A repeated or
        // reversed pair would reuse an existing text and not count towards the limit.
        for (int second = first + 1; second <= genreCount; ++second) {
            stations += std::string(stations.empty() ? "" : ", ") +
                        stationWith("genres_ids", "[" + std::to_string(first) + ", " +
                                                      std::to_string(second) + "]");
        }
    }
    const auto document = catalogueWith(stations, genres + "]");
    // Two names, each with its leading space: 2 * (1000000 + 1) = 2000002 characters.
    const qsizetype perStation = 2 * (qsizetype(longName.size()) + 1);
    // Integer division gives the number of whole texts that fit under the limit.
    const qsizetype allowed = CatalogueDocument::maxGenreTextCharacters / perStation;
    const simdjson::dom::array all = document->root()["stations"].get_array().value();
    // Without more stations than the limit allows, the loop would end before reaching the refusal
    // and the test would prove nothing.
    ASSERT_GT(qsizetype(all.size()), allowed);
    qsizetype built = 0;
    for (const simdjson::dom::element station : all) {
        // The rows made so far were temporaries and are gone, yet the next new combination must be
        // refused: the limit counts the texts made for the document, not the rows alive.
        if (built == allowed) {
            EXPECT_THROW(Tchannel::Create(station, pmain, document.get()), CatalogueError);
            break;
        }
        ASSERT_EQ(Tchannel::Create(station, pmain, document.get())->Fgenretxt.size(), perStation);
        ++built;
    }
    // A combination already made costs nothing more.
    EXPECT_EQ(Tchannel::Create(all.at(0).value(), pmain, document.get())->Fgenretxt.size(),
              perStation);
}

// Tens of thousands of stations share a few hundred genre combinations: rows with the same genres
// hold one text, whatever order or repetition their ids come in.
TEST(TchannelTest, RowsWithTheSameGenresShareOneText) {
    const auto document = catalogueWith(stationWith("genres_ids", "[5, 3]") + ", " +
                                        stationWith("genres_ids", "[3, 5, 3]"));
    const simdjson::dom::array all = document->root()["stations"].get_array().value();
    const auto first = Tchannel::Create(all.at(0).value(), pmain, document.get());
    const auto second = Tchannel::Create(all.at(1).value(), pmain, document.get());
    // Checking the content first matters: two empty strings could have the same address without
    // sharing a genre text.
    EXPECT_EQ(first->Fgenretxt, " Pop Rock");
    // Compares addresses, not characters. QString shares its buffer between copies, and
    // constData() does not detach, so equal pointers mean one text in memory.
    EXPECT_EQ(first->Fgenretxt.constData(), second->Fgenretxt.constData());
}

// A catalogue is outside text: a name that reverses itself ("cexe.live") or the words after it
// must not reach the list, and a right-to-left genre must not pull its neighbour's number in
// front of itself in the row's genre line.
TEST(TchannelTest, CatalogueTextsLoseTheirBidirectionalControlsAndRightToLeftGenresAreIsolated) {
    // Positions 3 and 4 are name and descr in fullMembers, so a member inserted before them there
    // would shift these indexes.
    Members members = fullMembers;
    members[3].second = R"("c\u202Eevil.exe")";
    members[4].second = R"("\u2066Smooth\u2069 \u202Bjazz\u202C")";
    const std::string hebrewGenre = R"([{"id": 3, "name": "\u05E8\u05D5\u05E7\u202E"},
                                        {"id": 5, "name": "80s"}])";
    auto document = catalogueWith(objectText(members), hebrewGenre);
    const auto row = Tchannel::Create(firstStation(*document), pmain, document.get());
    EXPECT_EQ(row->name, "cevil.exe");
    EXPECT_EQ(row->descr(), "Smooth jazz");
    // The right-to-left name is wrapped in an isolate, U+2068 to U+2069, so it cannot reorder the
    // "80s" after it; that name gets no wrapping. The U+202E from the catalogue is gone.
    EXPECT_EQ(row->Fgenretxt, QString::fromUtf8(" \u2068רוק\u2069 80s"));
    // The document's own label holds the bare name: the override is removed there too, and the
    // isolate marks appear only in the row's genre text.
    EXPECT_EQ(document->genreLabels().front().name, QString::fromUtf8("רוק"));
}
