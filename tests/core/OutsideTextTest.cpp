// Texts from outside the program: the bidirectional controls they carry are dropped, and a text
// with right-to-left letters is isolated where it is joined to other text. The lines are laid
// out by Qt's real text engine, which shows where each character lands on the screen.
#include "core/OutsideText.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QTextLayout>

#include <vector>

namespace {

const QString hebrewRock = QString::fromUtf8("רוק");

// The horizontal place on screen of every character of `text` laid out as one left-to-right line.
std::vector<qreal> placesOf(const QString& text) {
    QFont font;
    font.setPixelSize(14);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(10000);
    layout.endLayout();
    std::vector<qreal> places;
    for (int i = 0; i < text.size(); ++i) {
        places.push_back(line.cursorToX(i));
    }
    return places;
}

// True when the characters of `text` from `from` on stand on screen in their written order, each
// right of the one before, and right of everything before `from`.
bool standInOrderFrom(const QString& text, int from) {
    const std::vector<qreal> places = placesOf(text);
    qreal rightmostBefore = 0;
    for (int i = 0; i < from; ++i) {
        rightmostBefore = std::max(rightmostBefore, places[i]);
    }
    for (int i = from; i < text.size(); ++i) {
        const qreal previous = i == from ? rightmostBefore : places[i - 1];
        if (places[i] < previous) {
            return false;
        }
    }
    return true;
}

}  // namespace

TEST(OutsideTextTest, DropsEveryEmbeddingOverrideAndIsolateAndKeepsTheRest) {
    const struct {
        QString text, expected;
    } cases[] = {
        {QString::fromUtf8("c\u202Eevil.exe"), "cevil.exe"},
        {QString::fromUtf8("\u202Aa\u202Bb\u202Cc\u202Dd\u202Ee"), "abcde"},
        {QString::fromUtf8("\u2066a\u2067b\u2068c\u2069d"), "abcd"},
        {QString::fromUtf8("Радио \u200Fx\u200E\u061C"),
         QString::fromUtf8("Радио \u200Fx\u200E\u061C")},
        {hebrewRock + " 80s", hebrewRock + " 80s"},
        {QString::fromUtf8("😀\u202E"), QString::fromUtf8("😀")},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(OutsideText::tamed(text), expected) << text.toStdString();
        EXPECT_EQ(OutsideText::fromUtf8(text.toStdString()), expected);
    }
}

TEST(OutsideTextTest, AnOverrideInANameCanNoLongerTurnItsEndOrWhatFollowsAround) {
    const QString hostile = QString::fromUtf8("c\u202Eevil.exe");
    const QString line = "Now: " + hostile + " - 203";
    ASSERT_FALSE(standInOrderFrom(line, 0)) << "the override reverses the text it covers";
    EXPECT_TRUE(standInOrderFrom("Now: " + OutsideText::tamed(hostile) + " - 203", 0));
    EXPECT_TRUE(standInOrderFrom("Now: " + OutsideText::isolated(hostile) + " - 203", 0));
}

TEST(OutsideTextTest, ARightToLeftTextIsIsolatedSoItsNeighboursKeepTheirPlaces) {
    EXPECT_EQ(OutsideText::isolated(hebrewRock),
              QString::fromUtf8("\u2068") + hebrewRock + QString::fromUtf8("\u2069"));
    EXPECT_EQ(OutsideText::isolated("Rock 80s"), "Rock 80s") << "nothing to isolate";
    // A stray closing isolate inside the text cannot end the isolation early.
    EXPECT_EQ(OutsideText::isolated(hebrewRock + QString::fromUtf8("\u2069")),
              OutsideText::isolated(hebrewRock));

    // Two genres side by side: without isolation the number of the second one is pulled in front
    // of the Hebrew word.
    const QString joined = " " + hebrewRock + " 80s";
    const int second = static_cast<int>(joined.indexOf("80s"));
    ASSERT_FALSE(standInOrderFrom(joined, second));
    const QString isolatedJoin = " " + OutsideText::isolated(hebrewRock) + " 80s";
    EXPECT_TRUE(standInOrderFrom(isolatedJoin, static_cast<int>(isolatedJoin.indexOf("80s"))));
}
