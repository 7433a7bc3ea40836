// List rows drawn from the shipped row styles: part rectangles, hit-testing and state marks.
#include "ui/style/RowPainter.h"

#include "ui/style/StyleBook.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// Compared as a whole pixel, opaque alpha included. The playing mark and the lit star share this
// colour, so the tests tell them apart by the part they search.
constexpr QRgb kAccent = 0xFFFF1300;

// Takes a pointer to member, so a table row can name the one flag it sets; the others keep their
// defaults.
RowPainter::RowState with(bool RowPainter::RowState::*flag) {
    RowPainter::RowState state;
    state.*flag = true;
    return state;
}

class RowPainterTest : public testing::Test {
protected:
    // Loaded once for the whole suite, since the tests only read it. It has to exist before
    // `painter()` is called, which dereferences it.
    static void SetUpTestSuite() { book = new StyleBook(StyleBook::shipped()); }
    static void TearDownTestSuite() {
        delete book;
        book = nullptr;
    }

    // Paints one row at the style's own height on a known dark background, so a colour found later
    // was put there by the painter. The row starts at (0, 0), and part rectangles must be asked
    // for with the same origin to fit the image.
    QImage paintRow(const QString& style, const RowPainter::RowState& state, int width = 400) {
        const int height = painter().rowHeight(style);
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(0xFF101010);
        QPainter p(&image);
        painter().paint(p, image.rect(), style, state);
        return image;
    }

    // True as soon as one pixel matches exactly. Blended edge pixels do not count, so a mark needs
    // at least one fully covered pixel. QRect's right() and bottom() are the last column and row
    // inside, hence `<=`. The rectangle must lie within the image.
    static bool holds(const QImage& image, const QRect& rect, QRgb colour) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                if (image.pixel(x, y) == colour) {
                    return true;
                }
            }
        }
        return false;
    }

    static RowPainter painter() { return RowPainter(*book); }
    static inline StyleBook* book = nullptr;
};

TEST_F(RowPainterTest, rowStylesGiveTheirHeights) {
    const std::pair<const char*, int> cases[] = {
        {"itemchans", 52},     {"itemmychannel", 52},   {"itemfilters", 38},
        {"itemfilters2", 38},  {"itemstaticradio", 28}, {"itemstaticradiodown", 4},
        {"itemstatictopS", 4}, {"noSuchStyle", 0}};
    // An unknown style has height 0 and is no error.
    for (const auto& [style, height] : cases) {
        EXPECT_EQ(painter().rowHeight(style), height) << style;
    }
}

TEST_F(RowPainterTest, stationRowPartsLieInsideTheRowAndHitTestToTheirNames) {
    // The offset of 2 * 52 = 104 shows that part rectangles and hit points are in list
    // coordinates, not relative to the row.
    const QRect row(0, 104, 400, 52);  // the third row of a list
    const QMap<QString, QRect> parts = painter().partRects("itemchans", row);
    for (const char* name :
         {"bg", "selections", "logoicon", "action", "text", "desc", "info", "izb"}) {
        ASSERT_TRUE(parts.contains(name)) << name;
        EXPECT_TRUE(row.contains(parts.value(name))) << name;
    }
    EXPECT_FALSE(parts.value("izb").intersects(parts.value("info")));
    EXPECT_FALSE(parts.value("text").intersects(parts.value("info")));
    // Where parts overlap, the one drawn later wins. The logo is therefore probed 2 pixels in from
    // its corner, away from the action part, and "bg" answers only where nothing else lies. A
    // point outside the row gives an empty name.
    const struct {
        QPoint at;
        const char* part;
    } cases[] = {
        {parts.value("izb").center(), "izb"},
        {parts.value("info").center(), "info"},
        {parts.value("text").center(), "text"},
        {parts.value("desc").center(), "desc"},
        {parts.value("logoicon").topLeft() + QPoint(2, 2), "logoicon"},
        {parts.value("action").center(), "action"},  // drawn over the logo
        {QPoint(row.right() - 2, row.top() + 2), "bg"},
        {QPoint(200, 20), ""},  // above the row
    };
    for (const auto& c : cases) {
        EXPECT_EQ(painter().hitTest("itemchans", row, c.at), QString(c.part)) << c.part;
    }
}

TEST_F(RowPainterTest, ownStationRowsHitTestTheirSelectionBoxAndHaveNoFavouriteMark) {
    const QRect row(0, 0, 400, 52);
    const QMap<QString, QRect> parts = painter().partRects("itemmychannel", row);
    ASSERT_TRUE(parts.contains("selecter"));
    EXPECT_FALSE(parts.contains("izb"));
    // The box is hit by its own name, so a caller can tell a click on it from one on the rest of
    // the row.
    EXPECT_EQ(painter().hitTest("itemmychannel", row, parts.value("selecter").center()),
              "selecter");
}

TEST_F(RowPainterTest, rowStateMarksShowOnlyWhileTheirStateHolds) {
    // The same rectangle that `paintRow` paints with its default width of 400 and the style's
    // height of 52, so the parts can be searched directly in its image.
    const QMap<QString, QRect> parts = painter().partRects("itemchans", QRect(0, 0, 400, 52));
    // Read from the book, so the test follows a change of the shipped highlight colour.
    const QRgb selection = book->find("itemchans")->child("selections")->color.rgba();
    // The cases come in pairs: a mark must be found with its flag set and be absent without it, or
    // a colour that is there all the time would pass. The highlight is searched 2 pixels inside
    // the background, so a border alone cannot satisfy it.
    const struct {
        const char* why;
        RowPainter::RowState state;
        QRect area;
        QRgb colour;
        bool expected;
    } cases[] = {
        {"selected row is highlighted", with(&RowPainter::RowState::selected),
         parts.value("bg").adjusted(2, 2, -2, -2), selection, true},
        {"plain row is not", {}, parts.value("bg"), selection, false},
        {"playing row shows its mark", with(&RowPainter::RowState::played), parts.value("action"),
         kAccent, true},
        {"idle row does not", {}, parts.value("action"), kAccent, false},
        {"favourite shows a lit star", with(&RowPainter::RowState::ticked), parts.value("izb"),
         kAccent, true},
        {"other stations an outline", {}, parts.value("izb"), kAccent, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(holds(paintRow("itemchans", c.state), c.area, c.colour), c.expected) << c.why;
    }
}

TEST_F(RowPainterTest, textsAreDrawnInTheirColoursAndStayInsideTheirParts) {
    RowPainter::RowState state;
    state.text = QString(200, 'W');  // far wider than the row
    state.desc = "Jazz, Blues";
    const QImage image = paintRow("itemchans", state);
    const QMap<QString, QRect> parts = painter().partRects("itemchans", image.rect());
    const QRgb textColour = book->find("itemchans")->child("text")->color.rgba();
    EXPECT_TRUE(holds(image, parts.value("text"), textColour));
    // Exactly the gap between the two parts. With a text ending at x 327 and an info part starting
    // at 336 it covers 328 to 335, which is 336 - 327 - 1 = 8 columns. Text that ran past its part
    // would show up here.
    const QRect rightOfText(parts.value("text").right() + 1, parts.value("text").top(),
                            parts.value("info").left() - parts.value("text").right() - 1,
                            parts.value("text").height());
    EXPECT_FALSE(holds(image, rightOfText, textColour)) << "long names are elided";
}

TEST_F(RowPainterTest, aStationLogoFillsTheLogoPart) {
    RowPainter::RowState state;
    // A single colour, so scaling the 64 by 64 picture to the part cannot change the pixel
    // compared at its centre.
    QPixmap logo(64, 64);
    logo.fill(QColor(0x20, 0x80, 0xF0));
    state.logo = logo;
    const QImage image = paintRow("itemchans", state);
    const QRect part = painter().partRects("itemchans", image.rect()).value("logoicon");
    EXPECT_EQ(image.pixel(part.center()), 0xFF2080F0u);
}

}  // namespace
