/*
 * Checks the station order that SortAlphabet builds: names are grouped by the alphabet position of
 * their first character, document order is kept inside a group, and names with any other start are
 * left out. displayOrder sends names through a JSON document and the real ordering.
 * characterByCharacterOrder works out the same result the slow way, and the two are compared on a
 * generated list. The ordering tests compare plain lists of names.
 */
#include "catalogue/CatalogueDocument.h"
#include "catalogue/SortAlphabet.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStringList>

namespace {

// A document whose "stations" list holds one object per name, in this order.
std::unique_ptr<CatalogueDocument> documentOf(const QStringList& names) {
    QJsonArray stations;
    for (const QString& name : names) {
        stations.append(QJsonObject{{"name", name}});
    }
    const QByteArray json = QJsonDocument(QJsonObject{{"stations", stations}}).toJson();
    // The JSON bytes die when this function returns, so the tests rely on the parsed document not
    // needing them afterwards.
    return CatalogueDocument::parse(std::string_view(json.constData(), json.size()));
}

QStringList namesOf(const std::vector<simdjson::dom::element>& elements) {
    QStringList names;
    for (simdjson::dom::element element : elements) {
        // Taking the value throws when there is no text name, so this helper also proves that such
        // elements did not get into the order.
        const std::string_view name = element["name"].get_string().value();
        names << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }
    return names;
}

QStringList displayOrder(const QStringList& names) {
    // The elements refer into the document, so it has to live until namesOf has copied the names
    // out.
    const auto document = documentOf(names);
    const auto ordered = SortAlphabet::order(document->root()["stations"].get_array().value());
    return namesOf(ordered.elements);
}

// The order as the catalogue describes it: one pass over the whole list per character of the
// alphabet, each name trimmed of blanks and control characters and lower-cased whole.
QStringList characterByCharacterOrder(const QStringList& names) {
    const auto trimmedLower = [](QString name) {
        const auto isTrimmed = [](QChar c) {
            // The category test adds the controls above the blank, such as U+007F and U+0085,
            // which the comparison with 0x20 misses.
            return c.unicode() <= 0x20 || c.category() == QChar::Other_Control;
        };
        while (!name.isEmpty() && isTrimmed(name.front())) {
            name.remove(0, 1);
        }
        while (!name.isEmpty() && isTrimmed(name.back())) {
            name.chop(1);
        }
        return name.toLower();
    };
    const QString alphabet = QString::fromStdU16String(std::u16string(SortAlphabet::sortAlphabet));
    QStringList result;
    for (const QChar c : alphabet) {
        for (const QString& name : names) {
            const QString key = trimmedLower(name);
            // The empty check must come first, since a name of blanks alone has no front
            // character. The untrimmed name is what goes into the result.
            if (!key.isEmpty() && key.front() == c) {
                result << name;
            }
        }
    }
    return result;
}

QString randomName(QRandomGenerator& random) {
    // Leading blanks and controls, letters of both cases and scripts, digits, and characters that
    // are outside the alphabet ("ы", punctuation, accented Latin, a character beyond the BMP).
    static const QStringList pieces = {" ", "\t",         "\u0001", "\u0085", "а", "Б", "ё", "Ё",
                                       "ы", "Ы",          "ь",      "Ъ",      "я", "Я", "z", "A",
                                       "q", "Q",          "0",      "9",      "(", "-", "é", "É",
                                       "ß", "\U0001F3B5", "Ω",      "i",      "I", "м", "Ж"};
    QString name;
    // The upper bound is exclusive: a name has 0 to 5 pieces, so empty names occur too.
    const int length = random.bounded(0, 6);
    for (int i = 0; i < length; ++i) {
        name += pieces[random.bounded(pieces.size())];
    }
    return name;
}

}  // namespace

TEST(SortAlphabetTest, HasTheSixtyEightCharactersOfTheCatalogueOrder) {
    // The 33 Russian letters without ы, 26 Latin letters and 10 digits add up to 68.
    EXPECT_EQ(SortAlphabet::sortAlphabet.size(), 68u);
    EXPECT_EQ(SortAlphabet::sortAlphabet.find(u'ы'), std::u16string_view::npos);
    EXPECT_LT(SortAlphabet::sortAlphabet.find(u'я'), SortAlphabet::sortAlphabet.find(u'ь'));
    EXPECT_LT(SortAlphabet::sortAlphabet.find(u'ь'), SortAlphabet::sortAlphabet.find(u'ъ'));
    EXPECT_LT(SortAlphabet::sortAlphabet.find(u'ъ'), SortAlphabet::sortAlphabet.find(u'a'));
    EXPECT_LT(SortAlphabet::sortAlphabet.find(u'z'), SortAlphabet::sortAlphabet.find(u'0'));
}

TEST(SortAlphabetTest, FindsTheBucketOfTheFirstTrimmedLowerCasedCharacter) {
    // "\xC2\x85" is the control character U+0085 in UTF-8. The "\x7F" literal is split from "echo
    // " because a hex escape would otherwise swallow the e and c that follow.
    const struct {
        const char* name;
        char16_t expected;  // 0: left out
    } cases[] = {
        {"ёлка", u'ё'},
        {"Яркое", u'я'},
        {"ъ-радио", u'ъ'},
        {"Alpha", u'a'},
        {"7 Sky", u'7'},
        {"Ёжик", u'ё'},
        {"  \t\x01 beta", u'b'},
        {"\xC2\x85Zulu", u'z'},
        {"\x7F"
         "echo ",
         u'e'},
        {"Ыхх", 0},
        {"(Test)", 0},
        {"", 0},
        {" \t\r\n", 0},
        {"éclair", 0},
        {"\xF0\x9F\x8E\xB5 music", 0},
    };
    for (const auto& c : cases) {
        // A bucket is the position of the character in the alphabet, and -1 stands for a name that
        // is left out.
        const int expected =
            c.expected == 0 ? -1 : static_cast<int>(SortAlphabet::sortAlphabet.find(c.expected));
        EXPECT_EQ(SortAlphabet::bucketOf(c.name), expected) << c.name;
    }
}

TEST(SortAlphabetTest, OrdersCyrillicThenLatinThenDigitsAndLeavesOutOtherStarts) {
    // "Ыхх" and "(Test)" drop out, so five of the seven names remain.
    EXPECT_EQ(displayOrder({"Яркое", "ъ-радио", "Alpha", "Ыхх", "7 Sky", "(Test)", "ёлка"}),
              QStringList({"ёлка", "Яркое", "ъ-радио", "Alpha", "7 Sky"}));
}

TEST(SortAlphabetTest, KeepsTheDocumentOrderOfNamesWithTheSameFirstLetter) {
    // Only the first letter counts: "apple" stays before "Avocado" and " ant" because it comes
    // earlier in the document, and "Bravo" stays before "bingo".
    EXPECT_EQ(displayOrder({"apple", "Bravo", "Avocado", " ant", "bingo", "Ant"}),
              QStringList({"apple", "Avocado", " ant", "Ant", "Bravo", "bingo"}));
}

TEST(SortAlphabetTest, OnePassOrderEqualsTheCharacterByCharacterOrderOnAGeneratedList) {
    // The fixed seed gives the same names on each run, so a failure can be repeated.
    QRandomGenerator random(20251215);
    QStringList names;
    for (int i = 0; i < 5000; ++i) {
        names << randomName(random);
    }
    const QStringList expected = characterByCharacterOrder(names);
    // Guards against two nearly empty lists passing as equal. Of the 31 pieces, 18 start with an
    // alphabet character and 4 are trimmed, so a little over half of the 5000 names should be
    // ordered.
    ASSERT_GT(expected.size(), 1000);
    EXPECT_EQ(displayOrder(names), expected);
}

TEST(SortAlphabetTest, LeavesOutAnElementWithoutATextNameAndOrdersTheOthers) {
    // Three of the seven entries have no text name: the bare 7, the name that is a number and the
    // object with just a title. The rest sort as а (two, in document order), б, then Latin a.
    const QByteArray json = R"({"stations": [
        {"name": "alpha"}, {"name": "Бета"}, 7, {"name": "Арбуз"}, {"name": 5}, {"title": "x"},
        {"name": "астра"}]})";
    const auto document = CatalogueDocument::parse(std::string_view(json.constData(), json.size()));
    const auto ordered = SortAlphabet::order(document->root()["stations"].get_array().value());
    EXPECT_EQ(namesOf(ordered.elements), QStringList({"Арбуз", "астра", "Бета", "alpha"}));
}
