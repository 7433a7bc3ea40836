#include "playback/TEqualaizer.h"

#include "playback/SpectrumSource.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

TEqualaizer::TEqualaizer(QSize size, QColor color, SpectrumSource& source)
    : c_equalc(color), source_(source), VisBuff(size, QImage::Format_ARGB32_Premultiplied) {
    VisBuff.fill(Qt::transparent);
}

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
    VisBuff.fill(Qt::transparent);
    for (int i = 0; i < kBars; ++i) {
        const int h = targetHeight(i, playing);
        FFTFallOff[i] = h >= FFTFallOff[i] ? h : std::max(0, FFTFallOff[i] - kFallPerFrame);
        fillBar(i, FFTFallOff[i]);
    }
}

// Writes the pixels directly: a solid rectangle needs no painter, and nothing is allocated.
void TEqualaizer::fillBar(int bar, int height) {
    const QRect rect = QRect(kBarPitch * bar, VisBuff.height() - height, kBarWidth, height)
                           .intersected(VisBuff.rect());
    // The theme's colour as it is, alpha included (the picture is premultiplied): the player
    // buttons drawn over the bars must stay readable.
    const QRgb pixel = qPremultiply(c_equalc.rgba());
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(VisBuff.scanLine(y));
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
