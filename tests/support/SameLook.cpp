/*
 * Compares pictures pixel by pixel and channel by channel, giving up at the first difference above
 * the tolerance. The widget check repeats that comparison on fresh screen grabs until it holds or
 * the time is up.
 */
#include "tests/support/SameLook.h"

#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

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

QImage onScreen(QWidget& area) {
    // RGB32 makes every pixel opaque, so alpha never decides a comparison of two grabs.
    return area.screen()->grabWindow(area.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

bool comeToLookAlike(QWidget& a, QWidget& b, int levels) {
    // Delivers the updates already queued, so that the first grabs are less likely to match on
    // outdated pictures.
    QCoreApplication::sendPostedEvents();
    return waitFor([&] { return sameLook(onScreen(a), onScreen(b), levels); }, 5000);
}
