/*
 * Checks what CatalogueDocument accepts as a catalogue and how it reads genre labels. parse()
 * answers unusable text with a null pointer, while genreLabels() throws a CatalogueError when a
 * well-formed document has a genre list it cannot read.
 */
#include "catalogue/CatalogueDocument.h"
#include "catalogue/CatalogueError.h"

#include <gtest/gtest.h>

#include <string>

TEST(CatalogueDocumentTest, AcceptsOnlyAJsonObjectInValidUtf8) {
    // A UTF-8 mark and surrounding blanks are tolerated. Well-formed JSON whose root is an array,
    // number or text is refused, as are cut-off text and the lone byte E9, which is not valid
    // UTF-8.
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
        {"{\"name\": \"caf\xE9\"}", false},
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

TEST(CatalogueDocumentTest, ReportsAGenreListThatCannotBeReadByPosition) {
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({})", "member \"genres\" not found"},
        {R"({"genres": {}})", "member \"genres\" is not an array"},
        {R"({"genres": [7]})", "an element of \"genres\" is not an object with an id and a name"},
        {R"({"genres": [{"id": 1}]})",
         "an element of \"genres\" is not an object with an id and a name"},
        {R"({"genres": [{"id": 1.5, "name": "A"}]})",
         "member \"id\" of \"genres\": a number with a fraction or exponent is not a valid "
         "integer value"},
        {R"({"genres": [{"id": 1, "name": null}]})", "member \"name\" of \"genres\" is not a text"},
    };
    for (const auto& c : cases) {
        const auto document = CatalogueDocument::parse(c.json);
        ASSERT_NE(document, nullptr) << c.json;
        try {
            document->genreLabels();
            // ADD_FAILURE does not return, so the remaining cases are still checked.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const CatalogueError& error) {
            EXPECT_EQ(error.text(), c.error) << c.json;
        }
    }
}
