#include "ui/TitleScroller.h"

#include "ui/TitleLabel.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QWidget>

#include <cstdlib>

namespace {

class TitleScrollerTest : public ::testing::Test {
protected:
    TitleScrollerTest() { area.resize(272, 20); }

    int widthOf(const QLabel* label) const { return label->sizeHint().width(); }

    // Ticks until `done` holds (or a generous limit passes); returns the ticks taken.
    template <typename Done>
    int tickUntil(Done done) {
        int ticks = 0;
        while (!done() && ticks < 5000) {
            scroller.tick();
            ++ticks;
        }
        return ticks;
    }

    QWidget area;
    QLabel* first = new TitleLabel(&area);
    QLabel* second = new TitleLabel(&area);
    TitleScroller scroller{first, second};
};

TEST_F(TitleScrollerTest, ResetPutsTheFirstLabelAt20ScrollingAndTheSecondWaitingAt272) {
    scroller.setText("Some Artist - Some Track");
    scroller.Titlepos = -40;
    scroller.tag2 = 0;
    scroller.reset();
    EXPECT_EQ(first->x(), 20);
    EXPECT_EQ(second->x(), 272);
    EXPECT_EQ(scroller.tag1, 0);
    EXPECT_EQ(scroller.tag2, 1);
}

TEST_F(TitleScrollerTest, ANarrowTitleStillScrollsAndTheSecondFollowsWithin100Pixels) {
    scroller.setText("Short");
    scroller.reset();
    const int width = widthOf(first);
    ASSERT_LT(width, 100);  // narrower than the follow distance and the area

    scroller.tick();
    EXPECT_EQ(first->x(), 19);
    EXPECT_EQ(second->x(), 272) << "the second waits while the first is right of the edge";

    // The second starts on the first tick that leaves the first left of the area's edge.
    tickUntil([&] { return scroller.tag2 == 0; });
    EXPECT_EQ(scroller.Titlepos, -1);
    EXPECT_EQ(second->x(), 271);

    // The first waits at 272 once it has left the area completely.
    tickUntil([&] { return scroller.tag1 == 1; });
    EXPECT_LT(scroller.Titlepos2, 272);
    EXPECT_EQ(first->x(), 272);
    EXPECT_EQ(scroller.Titlepos, 272);
}

TEST_F(TitleScrollerTest, AWideTitleStartsTheSecondOnlyWhenItsRightEndIsWithin100Pixels) {
    scroller.setText(QString("A very long stream title that runs far past the area ").repeated(2));
    scroller.reset();
    const int width = widthOf(first);
    ASSERT_GT(width, 300);
    tickUntil([&] { return scroller.tag2 == 0; });
    EXPECT_EQ(width + scroller.Titlepos, 99);
    EXPECT_EQ(scroller.tag1, 0) << "the first still scrolls out";
}

TEST_F(TitleScrollerTest, AnEmptyTitleShowsUncknownAndDoesNotMove) {
    scroller.setText("");
    scroller.reset();
    scroller.tick();
    EXPECT_EQ(first->text(), "Uncknown");
    EXPECT_EQ(second->text(), "Uncknown");
    EXPECT_EQ(first->x(), 20);
}

// Equal but for the rounding of blending an anti-aliased edge pixel drawn once into a picture:
// at most one level per colour channel.
bool sameLook(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 1 || std::abs(qGreen(p) - qGreen(q)) > 1 ||
                std::abs(qBlue(p) - qBlue(q)) > 1 || std::abs(qAlpha(p) - qAlpha(q)) > 1) {
                return false;
            }
        }
    }
    return true;
}

// The title is drawn once into a picture; what the label paints is what a plain label paints,
// wherever it stands on the band.
TEST(TitleLabelTest, PaintsTheTitleAsAPlainLabelDoesAtEveryPosition) {
    QWidget band;
    band.setAutoFillBackground(true);
    band.setPalette(QPalette(QColor(20, 24, 31)));
    band.resize(272, 20);
    QFont font = band.font();
    font.setPixelSize(13);
    QLabel* plain = new QLabel(&band);
    QLabel* cached = new TitleLabel(&band);
    for (QLabel* label : {plain, cached}) {
        label->setTextFormat(Qt::PlainText);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        label->setText(QString::fromUtf8("Lena Northlight – Ночной город (Live) ♪"));
        label->resize(label->sizeHint());
    }
    ASSERT_EQ(plain->size(), cached->size());
    auto looksAt = [&](QLabel* shown, int x) {
        for (QLabel* label : {plain, cached}) {
            label->setVisible(label == shown);
            label->move(x, 2);
        }
        return band.grab().toImage();
    };
    for (int x : {20, 3, -57}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(sameLook(looksAt(cached, x), looksAt(plain, x)));
    }
    // A new text is drawn anew.
    for (QLabel* label : {plain, cached}) {
        label->setText(QStringLiteral("Next - Title"));
    }
    EXPECT_TRUE(sameLook(looksAt(cached, 20), looksAt(plain, 20)));
}

}  // namespace
