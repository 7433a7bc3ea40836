#include "catalogue/CatalogueDocument.h"
#include "catalogue/CatalogueError.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

TEST(CatalogueDocumentTest, AcceptsOnlyAJsonObject) {
    const struct {
        std::string text;
        bool isCatalogue;
    } cases[] = {
        {R"({"stations": []})", true},
        {"\xEF\xBB\xBF{\"stations\": []}", true},
        {"  {}  ", true},
        {R"([{"stations": []}])", false},
        {"17", false},
        {R"("text")", false},
        {"", false},
        {R"({"stations": [)", false},
        {"{\"name\": \"caf\xE9\"}", true},  // read as U+FFFD (below)
        {"{\"name\": \"a\"\xFF}", false},   // a bad byte where no text may stand
        {"PK\x03\x04 not unpacked", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CatalogueDocument::parse(c.text) != nullptr, c.isCatalogue) << c.text;
    }
}

TEST(CatalogueDocumentTest, KeepsElementsValidAfterTheTextIsGone) {
    std::unique_ptr<CatalogueDocument> document;
    {
        std::string text = R"({"stations": [{"name": "Радио Один"}]})";
        document = CatalogueDocument::parse(text);
        // Overwriting the text before it is freed makes the test reliable: a document still
        // pointing into it would read x's, whereas freed memory might happen to hold the right
        // name.
        text.assign(text.size(), 'x');
    }
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->root()["stations"].at(0)["name"].get_string().value(), "Радио Один");
}

TEST(CatalogueDocumentTest, ReadsGenreLabelsByPositionInDocumentOrder) {
    const auto document = CatalogueDocument::parse(
        R"({"genres": [{"id": "9", "name": "Jazz"}, {"gid": 2, "title": "Поп", "x": 1},
                       {"id": 9, "name": "Jazz again"}]})");
    // The first member serves as the id and the second as the name whatever their keys, so "gid"
    // and "title" work and "x" is ignored. The text "9" is read as 9, and repeated ids stay
    // separate entries.
    const auto& labels = document->genreLabels();
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].id, 9);
    EXPECT_EQ(labels[0].name, "Jazz");
    EXPECT_EQ(labels[1].id, 2);
    EXPECT_EQ(labels[1].name, "Поп");
    EXPECT_EQ(labels[2].name, "Jazz again");
}

TEST(CatalogueDocumentTest, ReportsAGenreListThatCannotBeReadAndLeavesOutBrokenLabels) {
    for (const char* json : {R"({})", R"({"genres": {}})"}) {
        const auto document = CatalogueDocument::parse(json);
        ASSERT_NE(document, nullptr) << json;
        EXPECT_THROW(document->genreLabels(), CatalogueError) << json;
    }
    // Each broken element is left out: not an object, one member only, an id with a fraction, a
    // name that is no text.
    const auto document = CatalogueDocument::parse(
        R"({"genres": [7, {"id": 1}, {"id": 2, "name": "Pop"}, {"id": 1.5, "name": "A"},)"
        R"( {"id": 3, "name": null}, {"id": 4, "name": "Rock"}]})");
    ASSERT_NE(document, nullptr);
    const auto& labels = document->genreLabels();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].name, "Pop");
    EXPECT_EQ(labels[1].name, "Rock");
    EXPECT_EQ(document->labelsWithId(4), std::vector<std::size_t>({1}));
}

// A damaged character costs only itself: each bad sequence of a text reads as U+FFFD, the
// texts beside it and the structure stay as they were.
TEST(CatalogueDocumentTest, ReadsDamagedCharactersAsReplacementCharacters) {
    const struct {
        std::string json;
        std::string name;
    } cases[] = {
        {"{\"name\": \"caf\xE9 au lait\"}", "caf\uFFFD au lait"},
        {"{\"name\": \"\xC3\"}", "\uFFFD"},  // cut short
        {"{\"name\": \"a\xC0\xAF"
         "b\"}",
         "a\uFFFD\uFFFDb"},                                        // overlong "/"
        {"{\"name\": \"\xED\xA0\x80x\"}", "\uFFFD\uFFFD\uFFFDx"},  // an encoded surrogate
        {"{\"name\": \"x\\ud800y\"}", "x\uFFFDy"},                 // a lone surrogate escape
        {"{\"name\": \"\\udc00\"}", "\uFFFD"},
        {"{\"name\": \"\\ud83d\\ude00\"}", "\U0001F600"},  // a pair stays
        {"{\"name\": \"tab\there\"}", "tab\uFFFDhere"},    // a raw control character
        {"{\"name\": \"\\\\ud800\"}", "\\ud800"},          // an escaped backslash
        {"{\"name\": \"Радио\"}", "Радио"},
    };
    for (const auto& c : cases) {
        const auto document = CatalogueDocument::parse(c.json);
        ASSERT_NE(document, nullptr) << c.json;
        std::string_view name;
        ASSERT_EQ(document->root()["name"].get(name), simdjson::SUCCESS) << c.json;
        EXPECT_EQ(QString::fromUtf8(name.data(), qsizetype(name.size())),
                  QString::fromUtf8(c.name.data(), qsizetype(c.name.size())))
            << c.json;
    }
}
