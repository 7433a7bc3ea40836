// The shipped style book and its palette picture, read from the compiled-in resources and from
// the committed files.
#include "ui/style/StyleBook.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace {

using Kind = StyleBook::ChildKind;

// One expectation of the table below. The kind is part of it because a child of the right name but
// the wrong kind could still carry a valid colour.
struct NamedChild {
    const char* object;
    const char* child;
    Kind kind;
};

// Every object and child that the palette colours, with the kind it must have.
const NamedChild kColouredChildren[] = {
    {"itemstaticradio", "text", Kind::Text},
    {"fOsnov", "text", Kind::Text},
    {"btnclearfavStyle1", "text", Kind::Text},
    {"fgenresStyle1", "text", Kind::Text},
    {"chEqualzStyle1", "text", Kind::Text},
    {"itemfilters", "text", Kind::Text},
    {"btnloginStyle1", "text", Kind::Text},
    {"eLoginStyle1", "foreground", Kind::Brush},
    {"eloginstyle1LabelStyle1", "text", Kind::Text},
    {"EditSerchStyle1", "foreground", Kind::Brush},
    {"activatemidle", "text", Kind::Text},
    {"btnVkAudioStyle1", "text", Kind::Text},
    {"selectervk", "text", Kind::Text},
    {"acltoptitleStyle1", "text", Kind::Text},
    {"itemloadvk", "desc", Kind::Text},
    {"labelTitleStyle1", "text", Kind::Text},
    {"BtnRazvernutStyle1", "text", Kind::ButtonText},
    {"itemchans", "text", Kind::Text},
    {"itemloadvk", "text", Kind::Text},
    {"itemmychannel", "text", Kind::Text},
    {"itemvksStyle1", "text", Kind::Text},
    {"infotextstyle1", "foreground", Kind::Brush},
    {"zbtn1", "text", Kind::Text},
    {"zbtn2", "text", Kind::Text},
    {"zbtn3", "text", Kind::Text},
    {"zbtn4", "text", Kind::Text},
    {"zbtn5", "text", Kind::Text},
    {"acfgtext", "text", Kind::Text},
    {"cbEqualStyle1", "text", Kind::Text},
    {"itemchans", "desc", Kind::Text},
    {"itemmychannel", "desc", Kind::Text},
    {"itemvksStyle1", "duration", Kind::Text},
    {"kosnovcfgStyle1", "text", Kind::Text},
};

TEST(StyleBookTest, shippedBookHoldsEveryColouredChildWithItsKind) {
    const StyleBook book = StyleBook::shipped();
    for (const NamedChild& named : kColouredChildren) {
        // Names the pair in failures of this round. An object such as "itemchans" is in the table
        // twice, with different children, so its name alone would not tell which one failed.
        SCOPED_TRACE(std::string(named.object) + "." + named.child);
        const StyleBook::Object* object = book.find(named.object);
        // ASSERT leaves the whole test at the first missing entry, which keeps the dereferences
        // below from touching null; the later EXPECTs let the loop go on.
        ASSERT_NE(object, nullptr);
        const StyleBook::Child* child = object->child(named.child);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->kind, named.kind);
        // A default QColor is invalid, so this catches a child that was loaded without a colour.
        EXPECT_TRUE(child->color.isValid());
    }
}

TEST(StyleBookTest, shippedBookHoldsTheStylesTheWindowsName) {
    const StyleBook book = StyleBook::shipped();
    // Only the presence of these names is checked here; the pictures, kinds and heights of some of
    // them are covered by other tests in this suite.
    const char* const names[] = {"itemfilters2",
                                 "itemstaticradiodown",
                                 "itemstatictopS",
                                 "BtnRecordStyle1",
                                 "BtnRecordStaticStyle1",
                                 "eq1Style1",
                                 "ep1Style1",
                                 "eqoffStyle1",
                                 "epoff1Style1",
                                 "qhis",
                                 "qmeds",
                                 "qlows",
                                 "BgConfigStyle1",
                                 "TopbarFormStyle1",
                                 "BtnCloseStyle2",
                                 "bgmenuStyle1",
                                 "zskin-1",
                                 "BtnPlayStyle1",
                                 "BtnPauseStyle1",
                                 "BtnStopStyle1",
                                 "btnprevStyle1",
                                 "btnnextStyle1",
                                 "BtnVolumeStyle1",
                                 "BtnVolumeOffStyle1",
                                 "BtnCloseStyle1",
                                 "BtnSvernutStyle1",
                                 "BtnMinimizeStyle1",
                                 "BtnFastenStyle1",
                                 "btnsliderStyle1",
                                 "btnshowconfigStyle1",
                                 "btnshowplanerStyle1",
                                 "btnshowskinsStyle1",
                                 "btnUpdateStyle1",
                                 "BtnShowSearchNewStyle1",
                                 "BtnShowMainStyle1",
                                 "BtnShowFavoritesStyle1",
                                 "BtnShowMyStyle1",
                                 "btnShowDopcfgStyle1",
                                 "BtnInfoStyle1",
                                 "cbFavoriteStyle1"};
    for (const char* name : names) {
        // EXPECT and not ASSERT, so one run lists all the missing names.
        EXPECT_NE(book.find(name), nullptr) << name;
    }
}

// A top-panel style the settings window offers: its picture's size, or none for the plain one.
struct TopPanelStyle {
    // The size decides which checks a style gets: a default QSize is -1 by -1 and counts as empty,
    // which marks the plain style.
    QString name;
    QSize pictureSize;
};

// Indices run from 0 to 29, for the panels and their previews alike. A picture added to the book
// is only tested once this number is raised.
constexpr int kPanelPictures = 30;
const QSize kPanelSize(452, 130);
// Not quite the panel's proportions: 452 / 130 is about 3.48 and 120 / 35 about 3.43, so a panel
// has to be stretched slightly to be compared with its preview.
const QSize kPreviewSize(120, 35);

// Index 7 gives "zskin7". The plain "zskin-1" and "zskinmy" lie outside the numbering and are
// listed by hand.
QString panelName(int index) {
    return QStringLiteral("zskin%1").arg(index);
}

// One more letter than the panel's name: index 7 gives "zskini7".
QString previewName(int index) {
    return QStringLiteral("zskini%1").arg(index);
}

// Two special styles and a panel with its preview for each index: 2 + 2 * 30 = 62 entries.
std::vector<TopPanelStyle> topPanelStyles() {
    std::vector<TopPanelStyle> styles = {{"zskin-1", {}}, {"zskinmy", kPanelSize}};
    for (int i = 0; i < kPanelPictures; ++i) {
        styles.push_back({panelName(i), kPanelSize});
        styles.push_back({previewName(i), kPreviewSize});
    }
    return styles;
}

// Mean absolute difference per channel between two pictures of the same size, over a rectangle.
double difference(const QImage& a, const QImage& b, const QRect& area) {
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * area.width() * area.height());
}

TEST(StyleBookTest, everyTopPanelStyleIsInTheBookWithAPictureOfItsSize) {
    const StyleBook book = StyleBook::shipped();
    for (const TopPanelStyle& style : topPanelStyles()) {
        SCOPED_TRACE(style.name.toStdString());
        const StyleBook::Object* object = book.find(style.name);
        ASSERT_NE(object, nullptr);
        // The plain style is dressed by a "background:" rule for its normal state and has no
        // picture, so the picture checks below do not apply to it.
        if (style.pictureSize.isEmpty()) {
            EXPECT_EQ(object->kind, StyleBook::ObjectKind::Style);
            EXPECT_TRUE(object->picture().isNull());
            EXPECT_TRUE(object->rules.value("normal").contains("background:"));
            continue;
        }
        EXPECT_EQ(object->kind, StyleBook::ObjectKind::Image);
        EXPECT_EQ(object->picture().size(), style.pictureSize);
        // The size alone does not prove that the picture came from a file, so the recorded source
        // is checked as well.
        EXPECT_FALSE(object->source.isEmpty()) << "a picture without a file dresses no panel";
    }
}

TEST(StyleBookTest, topPanelPicturesAreOpaqueAndDarkEnoughForLightText) {
    const StyleBook book = StyleBook::shipped();
    QStringList names = {"zskinmy"};
    for (int i = 0; i < kPanelPictures; ++i) {
        names.append(panelName(i));
    }
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const StyleBook::Object* object = book.find(name);
        ASSERT_NE(object, nullptr);
        // One known format for all pictures: a pixel of a picture without an alpha channel then
        // reads as fully opaque.
        const QImage picture = object->picture().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(picture.isNull());
        // Gray levels run from 0 to 255, and a panel has 452 * 130 = 58760 pixels.
        long long graySum = 0;
        int bright = 0, seeThrough = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                graySum += qGray(pixel);
                // Counts pixels strictly brighter than 80; a gray of exactly 80 still passes as
                // dark.
                bright += qGray(pixel) > 80 ? 1 : 0;
                seeThrough += qAlpha(pixel) < 255 ? 1 : 0;
            }
        }
        const int pixels = picture.width() * picture.height();
        EXPECT_EQ(seeThrough, 0);
        // The mean limits the picture as a whole and the count below its highlights, since a dark
        // picture with one bright patch could pass on the mean alone. The division drops the
        // fraction, so a mean of 54.9 passes.
        EXPECT_LT(graySum / pixels, 55);
        // For 58760 pixels the limit is 587, so at most 586 may be bright.
        EXPECT_LT(bright, pixels / 100) << "only specks may be brighter than the grey text";
    }
}

TEST(StyleBookTest, eachPreviewShowsItsOwnTopPanelPictureAndNoOther) {
    const StyleBook book = StyleBook::shipped();
    // Filled in index order without gaps, which the comparison further down relies on: position i
    // holds panel i.
    std::vector<QImage> shrunk;
    for (int i = 0; i < kPanelPictures; ++i) {
        const StyleBook::Object* panel = book.find(panelName(i));
        ASSERT_NE(panel, nullptr) << i;
        shrunk.push_back(
            panel->picture()
                .convertToFormat(QImage::Format_ARGB32)
                .scaled(kPreviewSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    // Cuts 3 pixels from each side, which leaves 114 by 29, so a frame drawn around the preview
    // does not count as a difference.
    const QRect inside = QRect(QPoint(0, 0), kPreviewSize).adjusted(3, 3, -3, -3);  // no frame
    for (int i = 0; i < kPanelPictures; ++i) {
        SCOPED_TRACE(previewName(i).toStdString());
        const StyleBook::Object* preview = book.find(previewName(i));
        ASSERT_NE(preview, nullptr);
        // Has to hold before the pixels are compared, because `difference` reads both pictures at
        // the same coordinates.
        ASSERT_EQ(preview->picture().size(), kPreviewSize);
        const QImage shown = preview->picture().convertToFormat(QImage::Format_ARGB32);
        // One value for each panel, so the preview is measured against all 30 and not just its
        // own.
        std::vector<double> differences;
        for (const QImage& panel : shrunk) {
            differences.push_back(difference(shown, panel, inside));
        }
        // On a tie min_element returns the first, so if two panels were identical, the preview of
        // the later one would fail here.
        const auto nearest = std::min_element(differences.begin(), differences.end());
        EXPECT_EQ(nearest - differences.begin(), i) << "looks most like another panel";
        // Being the nearest is not enough: a picture unlike all the panels also has a nearest one.
        // The mean must stay below 3 of 255 levels, which leaves room for differences in scaling.
        EXPECT_LT(differences[i], 3.0);
    }
}

TEST(StyleBookTest, buttonStylesHavePicturesForTheirStates) {
    const StyleBook book = StyleBook::shipped();
    for (const char* name :
         {"BtnPlayStyle1", "BtnStopStyle1", "BtnCloseStyle2", "BtnFastenStyle1"}) {
        SCOPED_TRACE(name);
        const StyleBook::Object* object = book.find(name);
        ASSERT_NE(object, nullptr);
        // The states are children of the button's object, found by name just like text and brush
        // children, but with the picture in `image`.
        for (const char* state : {"normal", "hot", "pressed"}) {
            const StyleBook::Child* picture = object->child(state);
            ASSERT_NE(picture, nullptr) << state;
            EXPECT_EQ(picture->kind, Kind::Image);
            EXPECT_EQ(picture->image.size(), QSize(22, 22));
        }
    }
}

TEST(StyleBookTest, rowStylesCarryTheirHeights) {
    const StyleBook book = StyleBook::shipped();
    const std::pair<const char*, int> heights[] = {
        {"itemchans", 52},    {"itemmychannel", 52},   {"itemfilters", 38},
        {"itemfilters2", 38}, {"itemstaticradio", 28}, {"itemstaticradiodown", 4},
        {"itemstatictopS", 4}};
    // RowPainterTest expects the same numbers from `rowHeight`, so a changed row height has to be
    // updated in both places.
    for (const auto& [name, height] : heights) {
        ASSERT_NE(book.find(name), nullptr) << name;
        EXPECT_EQ(book.find(name)->height, height) << name;
    }
}

// A point inside a swatch of the palette picture and the exact colour there, alpha included. The
// point needs at least 2 pixels of the same colour around it in both directions.
struct Swatch {
    int x, y;
    QRgb colour;
};

const Swatch kSwatches[] = {
    {500, 400, 0xFF8C8A8A}, {770, 512, 0xFFB1B1B1}, {500, 421, 0xFF848484}, {500, 380, 0xFFFFFFFF},
    {770, 465, 0xFF010101}, {770, 485, 0xFFE5E5E5}, {500, 457, 0xFFB6B4B6}, {793, 443, 0xFFF8F1F1},
    {793, 576, 0xFF313131}, {500, 475, 0xFF918F90}, {511, 495, 0xFF868484}, {770, 552, 0xFFCCCCCC},
    {770, 530, 0xFFA7E544}, {530, 575, 0xFFF8F2B6}, {530, 590, 0xFFD2CE9E}, {530, 610, 0xFF000000},
};

TEST(StyleBookTest, committedPaletteHasEveryUniformSwatchWithTheShippedColour) {
    // Reads the file from the source tree, not the compiled-in copy. When the variable is unset
    // the path starts at "/resources", and the null check below prints it.
    const QString path = qEnvironmentVariable("TVX_SOURCE_DIR") + "/resources/stylebook/temp.png";
    QImage palette(path);
    ASSERT_FALSE(palette.isNull()) << path.toStdString();
    EXPECT_EQ(palette.size(), QSize(1200, 1200));
    EXPECT_TRUE(palette.hasAlphaChannel());
    EXPECT_EQ(palette.depth(), 32);
    for (const Swatch& swatch : kSwatches) {
        // The message is built from numbers, so it is streamed through testing::Message.
        SCOPED_TRACE(testing::Message() << swatch.x << "," << swatch.y);
        // Uniform around the point read, so that a swatch drawn a pixel off still reads right.
        for (int dy = -2; dy <= 2; ++dy) {
            // A square of 5 by 5, so 25 pixels for each swatch. ASSERT stops at the first wrong
            // one, which avoids a flood of failures from a single displaced swatch.
            for (int dx = -2; dx <= 2; ++dx) {
                ASSERT_EQ(palette.pixel(swatch.x + dx, swatch.y + dy), swatch.colour);
            }
        }
    }
    const StyleBook book = StyleBook::shipped();
    ASSERT_NE(book.find("temp.png"), nullptr);
    // Ties the two copies together: a palette changed on disk but not in the resources fails here.
    // Both sides are converted because QImage's comparison also takes the format into account.
    EXPECT_EQ(book.find("temp.png")->picture().convertToFormat(QImage::Format_ARGB32),
              palette.convertToFormat(QImage::Format_ARGB32));
}

TEST(StyleBookTest, geometryAnchorsPartsToTheSidesTheyName) {
    struct Case {
        // Only the sides and sizes a case names are set. C++ wants designated initialisers in the
        // order of declaration, so a new case must keep left, top, right, bottom, width, height.
        StyleBook::Geometry geometry;
        QRect expected;
    };
    const QSize owner(400, 52);
    // `right` and `bottom` are distances from the owner's far sides. With right 12 and width 22
    // the part starts at 400 - 12 - 22 = 366. With left 60 and right 72 and no width it is
    // stretched to 400 - 60 - 72 = 268. In the last case x is 400 - 12 - 52 = 336, and top 0 with
    // bottom 0 gives the full height of 52.
    const Case cases[] = {
        {{.left = 0, .top = 0, .right = 0, .bottom = 0}, QRect(0, 0, 400, 52)},
        {{.top = 15, .right = 12, .width = 22, .height = 22}, QRect(366, 15, 22, 22)},
        {{.left = 60, .top = 8, .right = 72, .height = 19}, QRect(60, 8, 268, 19)},
        {{.top = 0, .right = 12, .bottom = 0, .width = 52}, QRect(336, 0, 52, 52)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.geometry.resolve(owner), c.expected);
    }
}

TEST(StyleBookTest, loadingReportsTheFaultyFileAndEntry) {
    QTemporaryDir dir;
    // `fault` is the piece of the error message that leads to the mistake: the book's file for
    // broken JSON, object and child for an unknown kind, the value itself for a bad colour, and
    // the picture's name for one that cannot be loaded.
    const struct {
        const char* json;
        const char* fault;
    } cases[] = {
        {"{ not json", "stylebook.json"},
        {R"({"objects": {"a": {"children": {"t": {"kind": "sparkle"}}}}})", "a.t"},
        {R"({"objects": {"a": {"children": {"t": {"kind": "text", "color": "#nope"}}}}})", "#nope"},
        {R"({"objects": {"a": {"image": "missing.png"}}})", "missing.png"},
        {R"({"objects": {"a": {"image": "text.png"}}})", "text.png"},
    };
    // Unlike "missing.png" this file exists but holds no image, so the last case gets past a mere
    // check that the file is there.
    QFile text(dir.filePath("text.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture at all\n");
    text.close();
    for (const auto& c : cases) {
        // The cases share one path, and Truncate removes what a longer earlier case left behind.
        const QString path = dir.filePath("stylebook.json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.json);
        // Closing writes out the buffered text; load opens the file by its path and would
        // otherwise see it empty.
        file.close();
        try {
            StyleBook::load(path);
            // Reached only when load returns, so a faulty book that is accepted in silence counts
            // as a failure.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const std::runtime_error& error) {
            // Looks for a fragment, so the rest of the message can be reworded as long as it still
            // names the fault.
            EXPECT_NE(std::string(error.what()).find(c.fault), std::string::npos) << error.what();
        }
    }
}

}  // namespace
