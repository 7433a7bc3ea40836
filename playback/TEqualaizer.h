#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

#include <array>

class SpectrumSource;

// The main window's spectrum display: eighteen bars showing FFT bins 5 to 22 of the playing sound,
// standing on the bottom edge of a picture of the window's size. Bars jump up to a louder value at
// once and sink by 3 pixels per frame otherwise. A frame only computes the heights (the window
// paints them itself); image() draws them when a picture is wanted.
class TEqualaizer {
public:
    static constexpr int kBars = 18;
    static constexpr int kFirstBin = 5;
    static constexpr int kBarWidth = 20;
    static constexpr int kBarPitch = 21;
    static constexpr int kMaxBarHeight = 25;
    static constexpr int kFallPerFrame = 3;
    static constexpr float kPixelsPerUnit = 500.0f;

    // `size`: the picture's size (350 x 62 in the main window); the bars stand on its bottom edge.
    // `color`: the bar colour until the theme sets c_equalc.
    TEqualaizer(QSize size, QColor color, SpectrumSource& source);
    TEqualaizer(const TEqualaizer&) = delete;
    TEqualaizer& operator=(const TEqualaizer&) = delete;

    // One frame. Without a stream nothing changes; otherwise the bars take their new heights.
    // Throws std::runtime_error("OPS error drow equal!") when the frame fails.
    void draw();
    // No bars: the stream they showed is gone.
    void clear() { FFTFallOff.fill(0); }

    // The bars as they stand, in c_equalc, on a transparent picture.
    QImage image() const;
    int barHeight(int bar) const { return FFTFallOff[bar]; }

    QColor c_equalc;  // bar colour, set by the theme

private:
    void drawFrame();
    int targetHeight(int bar, bool playing) const;
    static void fillBar(QImage& picture, int bar, int height, QRgb pixel);

    SpectrumSource& source_;
    QSize size_;
    std::array<int, 257> FFTFallOff{};
    std::array<float, 513> fft{};
};
