// The main window's spectrum picture on the offscreen platform: the bars it paints for known
// levels, the same look as the picture the spectrum draws, and the on-screen result after frames
// in which bars grow and sink (only the changed strips are repainted).
#include "ui/mainwindow/SpectrumView.h"

#include "playback/SpectrumSource.h"
#include "playback/TEqualaizer.h"
#include "tests/support/SameLook.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>
#include <QWindow>

#include <array>
#include <functional>
#include <memory>

namespace {

// Known levels in place of the sound chain, which has tests of its own.
struct LevelSource : SpectrumSource {
    std::array<float, 128> bins{};
    bool hasStream() const override { return true; }
    bool isPlaying() const override { return true; }
    bool getFFT(float* out128) override {
        std::copy(bins.begin(), bins.end(), out128);
        return true;
    }
};

const QColor kBackground(30, 40, 50);

class SpectrumViewTest : public ::testing::Test {
protected:
    SpectrumViewTest() {
        area.setAutoFillBackground(true);
        area.setPalette(QPalette(kBackground));
        area.resize(350, 62);
        view->setGeometry(0, 0, 350, 62);
    }

    // Bar `bar` shows `pixels` (a bin value of pixels / 500).
    void setLevel(int bar, int pixels) {
        source.bins[TEqualaizer::kFirstBin + bar] = static_cast<float>(pixels) / 500.0f;
    }

    void frame(QColor color) {
        bars.draw();
        view->showBars(bars, color);
    }

    // Height of the column of `color` standing on the bottom edge in the middle of bar `bar`.
    static int columnHeight(const QImage& image, int bar, QColor color) {
        int height = 0;
        for (int y = image.height() - 1; y >= 0; --y) {
            if (image.pixelColor(21 * bar + 10, y) != color) {
                break;
            }
            ++height;
        }
        return height;
    }

    QWidget area;
    SpectrumView* view = new SpectrumView(&area);
    LevelSource source;
    TEqualaizer bars{QSize(350, 62), Qt::red, source};
};

TEST_F(SpectrumViewTest, PaintsEachBarsHeightInTheThemeColourOnTheBottomEdge) {
    const QColor red(255, 19, 0);
    const std::array<int, 5> heights{25, 10, 0, 3, 17};
    for (int bar = 0; bar < static_cast<int>(heights.size()); ++bar) {
        setLevel(bar, heights[static_cast<std::size_t>(bar)]);
    }
    frame(red);
    const QImage image = area.grab().toImage();
    for (int bar = 0; bar < static_cast<int>(heights.size()); ++bar) {
        SCOPED_TRACE(bar);
        EXPECT_EQ(columnHeight(image, bar, red), heights[static_cast<std::size_t>(bar)]);
        EXPECT_EQ(view->shownHeight(bar), heights[static_cast<std::size_t>(bar)]);
    }
    // The 1-pixel gap between bars and the parts above them show what lies below the picture.
    EXPECT_EQ(image.pixelColor(20, 61), kBackground);
    EXPECT_EQ(image.pixelColor(10, 61 - 25), kBackground);
    EXPECT_EQ(image.pixelColor(21 * 17 - 10, 61), kBackground) << "silent bars are empty";
}

// The look the window had when it showed the spectrum's own picture in a label.
TEST_F(SpectrumViewTest, LooksLikeThePictureTheSpectrumDrawsAlsoInATranslucentColour) {
    for (int bar = 0; bar < TEqualaizer::kBars; ++bar) {
        setLevel(bar, (bar * 7) % 26);
    }
    for (const QColor color : {QColor(255, 19, 0), QColor(40, 200, 90, 128)}) {
        SCOPED_TRACE(color.name(QColor::HexArgb).toStdString());
        bars.c_equalc = color;
        frame(color);
        const QImage painted = area.grab().toImage();
        view->hide();
        auto* label = new QLabel(&area);
        label->setGeometry(0, 0, 350, 62);
        label->setPixmap(QPixmap::fromImage(bars.image()));
        label->show();
        EXPECT_EQ(painted, area.grab().toImage());
        delete label;
        view->show();
    }
}

TEST_F(SpectrumViewTest, OnScreenBarsFollowFramesThatRaiseAndLowerThem) {
    const QColor red(255, 19, 0);
    area.show();
    ASSERT_TRUE(waitFor([&] { return area.windowHandle()->isExposed(); }));
    for (int bar = 0; bar < TEqualaizer::kBars; ++bar) {
        setLevel(bar, bar % 2 == 0 ? 25 : 4);
    }
    frame(red);
    ASSERT_TRUE(waitFor([&] { return columnHeight(onScreen(area), 0, red) == 25; }));

    // Silence: bars sink by 3 pixels a frame; louder bins raise others at once.
    source.bins.fill(0.0f);
    setLevel(1, 20);
    frame(red);
    frame(red);
    const QImage expected = area.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(waitFor([&] { return onScreen(area) == expected; }));
    EXPECT_EQ(columnHeight(expected, 0, red), 19);
    EXPECT_EQ(columnHeight(expected, 1, red), 20);
}

TEST_F(SpectrumViewTest, ClearRemovesEveryBar) {
    const QColor red(255, 19, 0);
    setLevel(3, 25);
    frame(red);
    view->clear();
    EXPECT_EQ(view->shownHeight(3), 0);
    EXPECT_EQ(columnHeight(area.grab().toImage(), 3, red), 0);
}

// The view paints what lies beneath it from a picture of it: over a gradient, a translucent
// shade beneath and a translucent parent, it looks as the spectrum's picture in a plain label
// did, on screen too, and follows a change of style beneath it.
TEST(SpectrumViewBeneathTest, LooksAsThePictureInALabelOverWhatLiesBeneathAndFollowsItsChanges) {
    LevelSource source;
    for (int bar = 0; bar < TEqualaizer::kBars; ++bar) {
        source.bins[TEqualaizer::kFirstBin + bar] = static_cast<float>((bar * 5) % 40) / 500.0f;
    }
    TEqualaizer bars{QSize(350, 62), Qt::red, source};
    bars.c_equalc = QColor(255, 19, 0, 160);
    bars.draw();
    QWidget window;
    QWidget reference;
    SpectrumView* view = nullptr;
    for (QWidget* area : {&window, &reference}) {
        area->resize(400, 90);
        area->setObjectName("under");
        area->setStyleSheet(QStringLiteral(
            "#under { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1D1F24, "
            "stop:1 #2050C0); }"));
        auto* shade = new QWidget(area);
        shade->setObjectName("shade");
        shade->setStyleSheet(QStringLiteral("#shade { background: rgba(0, 0, 0, 128); }"));
        shade->setGeometry(0, 0, 150, 90);
        auto* strip = new QWidget(area);
        strip->setObjectName("strip");
        strip->setStyleSheet(QStringLiteral("#strip { background: rgba(255, 255, 255, 30); }"));
        strip->setGeometry(20, 10, 370, 75);
        if (area == &window) {
            view = new SpectrumView(strip);
            view->setGeometry(10, 8, 350, 62);
        } else {
            auto* label = new QLabel(strip);
            label->setGeometry(10, 8, 350, 62);
            label->setPixmap(QPixmap::fromImage(bars.image()));
        }
    }
    view->showBars(bars, bars.c_equalc);
    EXPECT_EQ(window.grab().toImage(), reference.grab().toImage());

    window.show();
    reference.show();
    ASSERT_TRUE(waitFor([&] { return window.windowHandle()->isExposed(); }));
    auto alike = [&] { return comeToLookAlike(window, reference, 0); };
    EXPECT_TRUE(alike());
    for (QWidget* area : {&window, &reference}) {
        area->findChild<QWidget*>("shade")->setStyleSheet(
            QStringLiteral("#shade { background: rgba(0, 120, 0, 200); }"));
        area->resize(400, 120);
    }
    EXPECT_TRUE(alike());
}

// The player bar over the spectrum is painted from a picture of it: through frames and changes
// of its buttons (a new text, a pressed state, one hidden and another shown, as Play and Pause
// swap) the window on screen looks as it does with the bar painting itself over a plain picture
// (but for the rounding of blending the bar's two translucent layers in another order: at most
// a level each).
TEST(SpectrumViewOverlayTest, TheBarOverTheViewLooksAsWhenItPaintsItselfThroughFramesAndChanges) {
    LevelSource source;
    TEqualaizer bars{QSize(350, 62), Qt::red, source};
    bars.c_equalc = QColor(255, 19, 0, 200);
    QWidget window;
    QWidget reference;
    SpectrumView* view = nullptr;
    QLabel* picture = nullptr;
    std::array<std::array<QPushButton*, 3>, 2> buttons{};
    for (QWidget* area : {&window, &reference}) {
        area->resize(350, 62);
        area->setObjectName("under");
        area->setStyleSheet(QStringLiteral(
            "#under { background: #203040; } #bar { background: rgba(0, 0, 0, 60); } "
            "QPushButton { background: transparent; color: white; border: 1px solid "
            "rgba(255, 255, 255, 90); border-radius: 4px; } "
            "QPushButton:checked { background: rgba(255, 255, 255, 60); }"));
        QWidget* holder = nullptr;
        if (area == &window) {
            view = new SpectrumView(area);
            holder = view;
        } else {
            picture = new QLabel(area);
            holder = picture;
        }
        holder->setGeometry(0, 0, 350, 62);
        auto* bar = new QFrame(holder);
        bar->setObjectName("bar");
        bar->setGeometry(0, 26, 350, 36);
        auto& row = buttons[area == &window ? 0 : 1];
        for (int k = 0; k < 3; ++k) {
            row[k] = new QPushButton(QStringLiteral("B%1").arg(k), bar);
            row[k]->setCheckable(true);
            row[k]->setGeometry(10 + 60 * k, 5, 50, 26);
        }
        row[2]->hide();
    }
    window.show();
    reference.show();
    ASSERT_TRUE(waitFor([&] { return window.windowHandle()->isExposed(); }));
    auto frame = [&](int loudness) {
        for (int bar = 0; bar < TEqualaizer::kBars; ++bar) {
            source.bins[TEqualaizer::kFirstBin + bar] =
                static_cast<float>((bar * loudness) % 60) / 500.0f;
        }
        bars.draw();
        view->showBars(bars, bars.c_equalc);
        picture->setPixmap(QPixmap::fromImage(bars.image()));
    };
    auto looksAlike = [&] { return comeToLookAlike(window, reference, 2); };
    frame(7);
    EXPECT_TRUE(looksAlike());
    const std::function<void(std::array<QPushButton*, 3>&)> changes[] = {
        [](auto& row) { row[0]->setText(QStringLiteral("Longer")); },
        [](auto& row) { row[1]->setChecked(true); },
        [](auto& row) {
            row[1]->hide();
            row[2]->show();
        },
    };
    int loudness = 11;
    for (const auto& change : changes) {
        for (auto& row : buttons) {
            change(row);
        }
        // A frame in the same paint as the change, and one after.
        frame(loudness++);
        EXPECT_TRUE(looksAlike());
        frame(loudness++);
        EXPECT_TRUE(looksAlike());
    }
}

}  // namespace
