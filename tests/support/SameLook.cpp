#include "tests/support/SameLook.h"

#include <cstdlib>

bool sameLook(const QImage& a, const QImage& b, int levels) {
    if (a.size() != b.size()) {
        return false;
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > levels || std::abs(qGreen(p) - qGreen(q)) > levels ||
                std::abs(qBlue(p) - qBlue(q)) > levels ||
                std::abs(qAlpha(p) - qAlpha(q)) > levels) {
                return false;
            }
        }
    }
    return true;
}
