#pragma once

#include "ui/style/StyleBook.h"

#include <QPoint>
#include <QRgb>
#include <QSize>

#include <map>
#include <optional>
#include <utility>
#include <vector>

// The colours of a palette picture at chosen points, each read as 32-bit ARGB, as QImage reads
// it. A palette is a large picture whose swatches lie in its upper part: from a PNG file of 8-bit
// RGB or RGBA rows (not interlaced, no transparent colour) only the rows down to the lowest point
// are decoded, one row at a time, and the rest of the file is never unpacked. Any other picture,
// one that the row reader cannot read, and a picture set at run time are read whole by QImage.
class SwatchReader {
public:
    // Null when the image object has no picture or it cannot be read.
    static std::optional<SwatchReader> read(const StyleBook::Object& picture,
                                            const std::vector<QPoint>& points);

    // The colour at `at`, one of the points read. Throws std::runtime_error "palette picture too
    // small" when the picture does not reach it.
    QRgb pixel(QPoint at) const;

private:
    static SwatchReader fromImage(const QImage& image, const std::vector<QPoint>& points);

    QSize size_;
    std::map<std::pair<int, int>, QRgb> colours_;  // by (y, x)
};
