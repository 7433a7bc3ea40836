/*
 * Draws frames of a TEqualaizer from scripted bin values and compares the bar heights it reports
 * with the pixels in its picture. A test sets the fields of the ScriptedSource, calls draw() once
 * per frame and then reads barHeight() and image(). Heights carry over from one frame to the next,
 * so the number of draw() calls matters.
 */
#include "playback/SpectrumSource.h"
#include "playback/TEqualaizer.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace {

// Stands in for the playback engine, which is the only real source and is tested on its own.
struct ScriptedSource : SpectrumSource {
    bool stream = true;
    bool playing = true;
    bool failing = false;
    std::array<float, 128> bins{};

    bool hasStream() const override { return stream; }
    bool isPlaying() const override { return playing; }
    bool getFFT(float* out128) override {
        // This text differs from the one draw() has to report, which shows that the display puts
        // its own message in place of the source's.
        if (failing) {
            throw std::runtime_error("device lost");
        }
        std::copy(bins.begin(), bins.end(), out128);
        return true;
    }
};

const QColor kBarColor(255, 19, 0);

// Height of the coloured column of bar `bar` in the picture, checked pixel by pixel.
int drawnHeight(const QImage& image, int bar) {
    int height = 0;
    for (int y = image.height() - 1; y >= 0; --y) {
        // Bars start every 21 pixels and are 20 wide, so this samples near the middle: bar 7
        // covers x 147 to 166 and is read at 157. In a 350 pixel picture this works up to bar 16,
        // at x 346.
        if (image.pixelColor(21 * bar + 10, y) != kBarColor) {
            break;
        }
        ++height;
    }
    return height;
}

class SpectrumDisplay : public ::testing::Test {
protected:
    // Declared before the display, which is constructed from it.
    ScriptedSource source;
    TEqualaizer display{QSize(350, 62), kBarColor, source};
};

struct HeightCase {
    float value;
    int pixels;
};

class SpectrumBarHeight : public SpectrumDisplay,
                          public ::testing::WithParamInterface<HeightCase> {};

TEST_P(SpectrumBarHeight, isFiveHundredTimesTheBinRoundedHalfToEvenAtMost25) {
    source.bins[5 + 7] = GetParam().value;  // bar 7 shows bin 12
    display.draw();
    EXPECT_EQ(display.barHeight(7), GetParam().pixels);
    EXPECT_EQ(drawnHeight(display.image(), 7), GetParam().pixels);
    // The neighbours stay empty, so one bin moves one bar only.
    EXPECT_EQ(drawnHeight(display.image(), 6), 0);
    EXPECT_EQ(drawnHeight(display.image(), 8), 0);
}

// 0.005 gives 2.5 and rounds to 2, while 0.007 gives 3.5 and rounds to 4: ties go to the even
// number. 0.9 would give 450 and is cut to 25, and a negative value gives 0.
INSTANTIATE_TEST_SUITE_P(Values, SpectrumBarHeight,
                         ::testing::Values(HeightCase{0.05f, 25}, HeightCase{0.02f, 10},
                                           HeightCase{0.005f, 2}, HeightCase{0.007f, 4},
                                           HeightCase{0.0009f, 0}, HeightCase{0.9f, 25},
                                           HeightCase{-0.3f, 0}));

TEST_F(SpectrumDisplay, barsJumpUpAtOnceAndSinkThreePixelsAFrameToZero) {
    source.bins[5] = 0.05f;
    display.draw();
    std::vector<int> heights{display.barHeight(0)};
    source.bins[5] = 0.0f;
    // Eight frames take the bar from 25 to 1; the ninth stops at 0 instead of going to -2.
    for (int frame = 0; frame < 9; ++frame) {
        display.draw();
        heights.push_back(display.barHeight(0));
        EXPECT_EQ(drawnHeight(display.image(), 0), heights.back());
    }
    EXPECT_EQ(heights, (std::vector<int>{25, 22, 19, 16, 13, 10, 7, 4, 1, 0}));
}

TEST_F(SpectrumDisplay, barsSinkWhenTheStreamDoesNotPlay) {
    source.bins.fill(0.05f);
    display.draw();
    // The bins keep their 0.05, so a height of 22 instead of 25 shows that they no longer count.
    source.playing = false;
    display.draw();
    for (int bar = 0; bar < TEqualaizer::kBars; ++bar) {
        EXPECT_EQ(display.barHeight(bar), 22) << "bar " << bar;
    }
}

TEST_F(SpectrumDisplay, drawsNothingWithoutAStream) {
    source.bins.fill(0.05f);
    source.stream = false;
    display.draw();
    EXPECT_EQ(display.barHeight(0), 0);
    // A pixel in the bottom row of bar 0, which would be coloured if the bar had any height.
    EXPECT_EQ(display.image().pixelColor(5, 61).alpha(), 0);
}

TEST_F(SpectrumDisplay, reportsAFailedFrameWithItsOwnText) {
    source.failing = true;
    try {
        display.draw();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "OPS error drow equal!");
    }
}

TEST_F(SpectrumDisplay, usesTheThemeColourWithItsOwnAlphaOnATransparentPicture) {
    display.c_equalc = QColor::fromRgba(0x44FFFFFF);  // the theme's: white, alpha 68
    source.bins[5 + 17] = 0.05f;  // the last bar, x 357..376, cut at the picture's edge
    source.bins[5] = 0.02f;
    display.draw();
    const QImage& image = display.image();
    EXPECT_EQ(image.pixelColor(0, 61), QColor(255, 255, 255, 0x44));
    // 0.02 makes the bar 10 pixels high, rows 52 to 61, so this is its top right corner.
    EXPECT_EQ(image.pixelColor(19, 52), QColor(255, 255, 255, 0x44));
    EXPECT_EQ(image.pixelColor(20, 61).alpha(), 0);   // the gap between bars
    EXPECT_EQ(image.pixelColor(0, 51).alpha(), 0);    // above the bar
    EXPECT_EQ(image.pixelColor(349, 61).alpha(), 0);  // bar 17 lies beyond 350 px
}

}  // namespace
