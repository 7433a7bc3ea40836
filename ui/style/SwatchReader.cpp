/*
 * Samples the colours of a picture at a given list of points. read() takes them from a picture
 * held in memory, else decodes the file row by row with libpng, and loads it whole through QImage
 * when the row decoder gives up. Each way fills the same map and records the picture's size, which
 * pixel() then consults. A point outside the picture is no error while reading; it shows only when
 * pixel() is asked for it.
 */
#include "ui/style/SwatchReader.h"

#include <QByteArray>
#include <QFile>
#include <QImage>

#include <png.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// The read position in the file's bytes. It holds a reference, so the byte array must outlive the
// decoding.
struct Source {
    const QByteArray& bytes;
    qsizetype at = 0;
};

void readSource(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    // png_error() does not return: it jumps back to the setjmp in decodeRows(), so the copy below
    // runs only when enough bytes are left.
    if (source->bytes.size() - source->at < qsizetype(length)) {
        png_error(png, "truncated");
    }
    std::memcpy(out, source->bytes.constData() + source->at, length);
    source->at += qsizetype(length);
}

// Owned by read(), outside the frame that a long jump abandons, so its vectors are freed normally
// after a failed decode.
struct RowRead {
    int width = 0;
    int height = 0;
    int channels = 0;                         // 3 (RGB) or 4 (RGBA)
    std::vector<png_byte> row;                // the row decoded last
    std::vector<std::pair<int, int>> wanted;  // (y, x), sorted by row
    std::vector<QRgb> colours;                // in the order of `wanted`
};

// decodeRows() finds a pixel at x * channels in a row read once, which holds only for these files.
// Sixteen-bit samples or palette indices would shift the offsets, interlacing spreads a row over
// several passes, and a tRNS colour would lose its transparency.
bool rowsReadable(png_structp png, png_infop info) {
    const int type = png_get_color_type(png, info);
    return png_get_bit_depth(png, info) == 8 &&
           (type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_RGB_ALPHA) &&
           png_get_interlace_type(png, info) == PNG_INTERLACE_NONE &&
           png_get_valid(png, info, PNG_INFO_tRNS) == 0;
}

// Decodes the rows down to the lowest wanted one. False when the file is no PNG of the kind read
// here or cannot be read. Holds no object with a destructor: libpng ends an error by a long jump.
bool decodeRows(png_structp png, png_infop info, Source& source, RowRead& read) {
    // Returns 0 when called directly and non-zero when libpng jumps back with an error, so it has
    // to come before the calls that can fail.
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_read_fn(png, &source, readSource);
    png_read_info(png, info);
    if (!rowsReadable(png, info)) {
        return false;
    }
    read.width = int(png_get_image_width(png, info));
    read.height = int(png_get_image_height(png, info));
    read.channels = png_get_channels(png, info);
    read.row.resize(png_get_rowbytes(png, info));
    std::size_t next = 0;
    // Rows can only be unpacked in sequence, and `wanted` is sorted, so one index is enough. With
    // points in rows 380 and 400 the loop reads rows 0 to 400 and stops. Points below the picture
    // end it too and keep colour 0.
    for (int y = 0; next < read.wanted.size() && read.wanted[next].first < read.height; ++y) {
        png_read_row(png, read.row.data(), nullptr);
        for (; next < read.wanted.size() && read.wanted[next].first == y; ++next) {
            const int x = read.wanted[next].second;
            // Skipped because it would read past the row; its colour stays 0.
            if (x >= read.width) {
                continue;
            }
            const png_byte* p = read.row.data() + std::size_t(x) * std::size_t(read.channels);
            read.colours[next] =
                read.channels == 4 ? qRgba(p[0], p[1], p[2], p[3]) : qRgb(p[0], p[1], p[2]);
        }
    }
    return true;
}

}  // namespace

std::optional<SwatchReader> SwatchReader::read(const StyleBook::Object& picture,
                                               const std::vector<QPoint>& points) {
    if (!picture.image.isNull() || picture.source.isEmpty()) {
        if (picture.image.isNull()) {
            return std::nullopt;
        }
        return fromImage(picture.image, points);
    }
    QFile file(picture.source);
    // A file that does not open gives an empty array, which fails as truncated and leads to the
    // QImage attempt below.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    RowRead rows;
    for (const QPoint& point : points) {
        // A negative row would sort first and match no y, so decodeRows() would go on reading past
        // the last row.
        if (point.x() >= 0 && point.y() >= 0) {
            rows.wanted.emplace_back(point.y(), point.x());
        }
    }
    std::sort(rows.wanted.begin(), rows.wanted.end());
    rows.colours.resize(rows.wanted.size());
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    Source source{bytes};
    const bool decoded = info != nullptr && decodeRows(png, info, source, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded) {
        const QImage image(picture.source);
        if (image.isNull()) {
            return std::nullopt;
        }
        return fromImage(image, points);
    }
    SwatchReader reader;
    reader.size_ = QSize(rows.width, rows.height);
    for (std::size_t i = 0; i < rows.wanted.size(); ++i) {
        reader.colours_[rows.wanted[i]] = rows.colours[i];
    }
    return reader;
}

SwatchReader SwatchReader::fromImage(const QImage& image, const std::vector<QPoint>& points) {
    SwatchReader reader;
    reader.size_ = image.size();
    for (const QPoint& point : points) {
        if (image.valid(point)) {
            reader.colours_[{point.y(), point.x()}] = image.pixel(point);
        }
    }
    return reader;
}

QRgb SwatchReader::pixel(QPoint at) const {
    const auto found = colours_.find({at.y(), at.x()});
    // The size check is needed besides the lookup: the row decoder's map also holds points beyond
    // the picture, with colour 0. With a picture 700 wide, x = 793 is found in the map but still
    // throws. The lookup catches points that were not requested.
    if (!QRect(QPoint(0, 0), size_).contains(at) || found == colours_.end()) {
        throw std::runtime_error("palette picture too small");
    }
    return found->second;
}
