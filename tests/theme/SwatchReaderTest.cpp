/*
 * Checks that SwatchReader hands back the same colours as a QImage of the whole picture, for
 * points named in advance. Each test describes a palette as an image object, either by a file
 * written to a temporary directory or by a picture held in memory, and passes it to read() with a
 * list of points. The optional result is empty when no picture can be read; otherwise pixel()
 * answers for the requested points and throws for others.
 */
#include "ui/style/SwatchReader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <stdexcept>
#include <vector>

namespace {

// The last valid point is (60, 46), which the edge points below rely on.
constexpr QSize kSize{61, 47};

// A picture whose every pixel differs from its neighbours, alpha included.
QImage patterned(QImage::Format format) {
    // At (10, 20) this gives red 40, green 100, blue 200 and alpha 225. Red peaks at 240 and green
    // at 230, so nothing overflows a channel; alpha stays at 149 or more.
    QImage image(kSize, QImage::Format_ARGB32);
    for (int y = 0; y < kSize.height(); ++y) {
        for (int x = 0; x < kSize.width(); ++x) {
            image.setPixel(x, y, qRgba(x * 4, y * 5, (x * y) % 256, 255 - (x + y) % 200));
        }
    }
    return image.convertToFormat(format);
}

// Points on the edges, inside, several on one row and in no order.
const std::vector<QPoint> kPoints{{0, 0},   {60, 0}, {30, 12}, {5, 12}, {59, 12},
                                  {17, 30}, {0, 46}, {60, 46}, {33, 45}};

// One stored form of the pattern: the pixel format before saving, and the file format it is saved
// in.
struct PictureCase {
    const char* kind;
    QImage::Format format;
    const char* fileFormat;
};

// Each colour is the one QImage reads from the same file, whichever way the file is read.
TEST(SwatchReaderTest, ReadsEachPointAsQImageReadsTheWholePicture) {
    const PictureCase cases[] = {
        {"8-bit RGBA", QImage::Format_ARGB32, "PNG"},  {"8-bit RGB", QImage::Format_RGB32, "PNG"},
        {"palette", QImage::Format_Indexed8, "PNG"},   {"grey", QImage::Format_Grayscale8, "PNG"},
        {"16-bit RGBA", QImage::Format_RGBA64, "PNG"}, {"no PNG", QImage::Format_RGB32, "BMP"},
    };
    QTemporaryDir dir;
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.kind);
        StyleBook::Object palette;
        palette.kind = StyleBook::ObjectKind::Image;
        // The suffix names no picture format, so save() is given the format explicitly and the
        // readers must go by the content.
        palette.source = dir.filePath(QString::fromLatin1(c.kind) + ".picture");
        ASSERT_TRUE(patterned(c.format).save(palette.source, c.fileFormat));
        // Converting to a palette or to grey loses colours, so the reference is the saved file
        // read back, not the original pattern.
        const QImage whole(palette.source);
        ASSERT_FALSE(whole.isNull());

        const std::optional<SwatchReader> swatches = SwatchReader::read(palette, kPoints);
        ASSERT_TRUE(swatches.has_value());
        for (const QPoint& point : kPoints) {
            EXPECT_EQ(swatches->pixel(point), whole.pixel(point)) << point.x() << "," << point.y();
        }
    }
}

TEST(SwatchReaderTest, PictureSetAtRunTimeIsReadAsItIs) {
    StyleBook::Object palette;
    palette.kind = StyleBook::ObjectKind::Image;
    palette.image = patterned(QImage::Format_ARGB32);
    palette.source = "/nonexistent/palette.png";  // the picture set at run time counts
    const std::optional<SwatchReader> swatches = SwatchReader::read(palette, kPoints);
    ASSERT_TRUE(swatches.has_value());
    for (const QPoint& point : kPoints) {
        EXPECT_EQ(swatches->pixel(point), palette.image.pixel(point));
    }
}

TEST(SwatchReaderTest, PointsBeyondThePictureOrNotAskedForAreRefused) {
    QTemporaryDir dir;
    StyleBook::Object palette;
    palette.kind = StyleBook::ObjectKind::Image;
    palette.source = dir.filePath("palette.png");
    ASSERT_TRUE(patterned(QImage::Format_ARGB32).save(palette.source, "PNG"));
    // Width 61 and height 47 make column 61 and row 47 the first ones outside; the negative points
    // test the other side.
    const std::vector<QPoint> beyond{{61, 3}, {3, 47}, {-1, 3}, {3, -1}, {400, 400}};
    std::vector<QPoint> asked = beyond;
    asked.push_back({3, 3});
    // Asking for points outside does not make read() fail; the refusal comes only from pixel().
    const std::optional<SwatchReader> swatches = SwatchReader::read(palette, asked);
    ASSERT_TRUE(swatches.has_value());
    EXPECT_NO_THROW(swatches->pixel({3, 3}));
    std::vector<QPoint> refused = beyond;
    refused.push_back({4, 4});  // inside, but not read
    for (const QPoint& point : refused) {
        try {
            swatches->pixel(point);
            ADD_FAILURE() << "read " << point.x() << "," << point.y();
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "palette picture too small");
        }
    }
}

TEST(SwatchReaderTest, NoPictureOrAnUnreadableOneGivesNothing) {
    QTemporaryDir dir;
    // Bytes of a valid PNG, from which the last case below keeps just the first 60.
    const QByteArray png = [&] {
        const QString path = dir.filePath("whole.png");
        patterned(QImage::Format_ARGB32).save(path, "PNG");
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    struct Case {
        const char* what;
        QString source;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"no file", QString(), {}},
        {"missing file", dir.filePath("missing.png"), {}},
        {"not a picture", dir.filePath("text.png"), "no picture here"},
        {"cut after its header", dir.filePath("cut.png"), png.left(60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases without bytes write no file, so the missing one really is missing.
        if (!c.bytes.isEmpty()) {
            QFile file(c.source);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        StyleBook::Object palette;
        palette.kind = StyleBook::ObjectKind::Image;
        palette.source = c.source;
        // Confirms first that QImage cannot read the source either, so the empty result is the
        // matching answer.
        EXPECT_TRUE(QImage(c.source).isNull());
        EXPECT_FALSE(SwatchReader::read(palette, kPoints).has_value());
    }
}

}  // namespace
