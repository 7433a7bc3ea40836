#include "playback/TEqualaizer.h"

#include "playback/SpectrumSource.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

TEqualaizer::TEqualaizer(QSize size, QColor color, SpectrumSource& source)
    : c_equalc(color), source_(source), size_(size) {}

void TEqualaizer::draw() {
    try {
        drawFrame();
    } catch (const std::exception&) {
        throw std::runtime_error("OPS error drow equal!");
    }
}

void TEqualaizer::drawFrame() {
    if (!source_.hasStream()) {
        return;
    }
    const bool playing = source_.isPlaying();
    if (!source_.getFFT(fft.data())) {
        fft.fill(0.0f);
    }
    for (int i = 0; i < kBars; ++i) {
        const int h = targetHeight(i, playing);
        FFTFallOff[i] = h >= FFTFallOff[i] ? h : std::max(0, FFTFallOff[i] - kFallPerFrame);
    }
}

QImage TEqualaizer::image() const {
    QImage picture(size_, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // The theme's colour as it is, alpha included (the picture is premultiplied): the player
    // buttons drawn over the bars must stay readable.
    const QRgb pixel = qPremultiply(c_equalc.rgba());
    for (int i = 0; i < kBars; ++i) {
        fillBar(picture, i, FFTFallOff[i], pixel);
    }
    return picture;
}

// Writes the pixels directly: a solid rectangle needs no painter.
void TEqualaizer::fillBar(QImage& picture, int bar, int height, QRgb pixel) {
    const QRect rect = QRect(kBarPitch * bar, picture.height() - height, kBarWidth, height)
                           .intersected(picture.rect());
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        std::fill(line + rect.left(), line + rect.right() + 1, pixel);
    }
}

// Height the bar would jump to: the bin's magnitude x 500, rounded half to even, at most 25.
int TEqualaizer::targetHeight(int bar, bool playing) const {
    const float v = playing ? fft[bar + kFirstBin] : 0.0f;
    if (!std::isfinite(v) || v <= 0.0f) {
        return 0;
    }
    const float scaled = std::nearbyint(v * kPixelsPerUnit);
    return static_cast<int>(std::min(scaled, static_cast<float>(kMaxBarHeight)));
}
