// Windows dressed with the sheet generated from the shipped style book, rendered offscreen.
#include "ui/style/StyleSheetBuilder.h"

#include "ui/style/StyleBook.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Counts exact matches only, alpha included, so blended edge pixels of a picture or a letter do
// not count. The callers therefore ask for a threshold, not a full area.
int countPixels(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

class StyleSheetBuilderTest : public testing::Test {
protected:
    // One book serves the whole suite and is only read; a test that needs another book works on a
    // copy.
    static void SetUpTestSuite() { book = new StyleBook(StyleBook::shipped()); }
    static void TearDownTestSuite() {
        delete book;
        book = nullptr;
    }

    // The sheet sits on the parent window, so children created later by styled() pick it up
    // through the cascade.
    StyleSheetBuilderTest() {
        window.resize(452, 300);
        window.setStyleSheet(StyleSheetBuilder::build(*book));
    }

    template <typename W>
    W* styled(const QString& styleName, QRect geometry) {
        // The window owns the widget, so tests need not delete it.
        auto* widget = new W(&window);
        widget->setGeometry(geometry);
        StyleSheetBuilder::setStyleName(widget, styleName);
        return widget;
    }

    // grab() renders a widget that was never shown. The fixed format keeps pixel values comparable
    // with the 0xAARRGGBB constants.
    static QImage shot(QWidget* widget) {
        return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }

    static inline StyleBook* book = nullptr;
    QWidget window;
};

TEST_F(StyleSheetBuilderTest, iconButtonsShowTheirStatePictures) {
    const struct {
        const char* style;
        bool checked;
        QRgb colour;
    } cases[] = {
        {"BtnPlayStyle1", false, 0xFFB9BCC4},
        {"BtnStopStyle1", false, 0xFFB9BCC4},
        {"BtnFastenStyle1", true, 0xFFFF1300},
        {"BtnRecordStaticStyle1", false, 0xFFFF1300},
    };
    for (const auto& c : cases) {
        auto* button = styled<QPushButton>(c.style, {0, 0, 22, 22});
        button->setCheckable(c.checked);
        button->setChecked(c.checked);
        // The picture must fill more than 10 of the 22 x 22 = 484 pixels with its colour.
        EXPECT_GT(countPixels(shot(button), c.colour), 10) << c.style;
        delete button;
    }
}

TEST_F(StyleSheetBuilderTest, switchingTheStyleNameRedressesTheWidgetAtOnce) {
    auto* record = styled<QPushButton>("BtnRecordStyle1", {0, 0, 22, 22});
    // This first shot also polishes the button under the old name, so the next one proves that
    // setStyleName alone restyles a widget already dressed.
    EXPECT_EQ(countPixels(shot(record), 0xFFFF1300), 0);
    StyleSheetBuilder::setStyleName(record, "BtnRecordStaticStyle1");
    EXPECT_GT(countPixels(shot(record), 0xFFFF1300), 10);
}

TEST_F(StyleSheetBuilderTest, textChildrenColourTheWidgetAndPartsInsideIt) {
    auto* caption = styled<QLabel>("acfgtext", {0, 0, 100, 20});
    auto* row = styled<QFrame>("itemchans", {0, 30, 300, 52});
    auto* desc = new QLabel("desc", row);
    // The label has no style name of its own: the part property, together with the named row
    // around it, selects its colour.
    desc->setProperty(StyleSheetBuilder::kPartProperty, "desc");
    const struct {
        QWidget* widget;
        QColor expected;
    } cases[] = {
        {caption, book->find("acfgtext")->child("text")->color},
        {desc, book->find("itemchans")->child("desc")->color},
    };
    for (const auto& c : cases) {
        // Style sheet colours reach the palette only on polishing, which a widget never shown has
        // not had yet. The font check below relies on this too.
        c.widget->ensurePolished();
        EXPECT_EQ(c.widget->palette().color(QPalette::WindowText), c.expected);
    }
    EXPECT_EQ(caption->font().pixelSize(), book->find("acfgtext")->child("text")->fontSize);
}

TEST_F(StyleSheetBuilderTest, menuEntriesUseTheHotColourUnderTheMouse) {
    auto* entry = styled<QPushButton>("BtnRazvernutStyle1", {0, 0, 200, 30});
    // Wide, heavy letters leave pixels in the pure text colour between their blended edges.
    entry->setText("MMMMMMMM");
    const QRgb normal = book->find("BtnRazvernutStyle1")->child("text")->color.rgba();
    const QRgb hot = book->find("BtnRazvernutStyle1")->child("text")->hot.rgba();
    EXPECT_GT(countPixels(shot(entry), normal), 0);
    EXPECT_EQ(countPixels(shot(entry), hot), 0);
    // Hovering needs an exposed window, and the enter event arrives through the event loop, hence
    // the two waits before the last shot.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseMove(entry, entry->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([entry] { return entry->underMouse(); }));
    EXPECT_GT(countPixels(shot(entry), hot), 0);
}

TEST_F(StyleSheetBuilderTest, imageObjectsDressPanelsWithTheirPicture) {
    auto* panel = styled<QFrame>("zskin3", {0, 0, 452, 130});
    const QImage picture = book->find("zskin3")->picture().convertToFormat(QImage::Format_ARGB32);
    const QImage drawn = shot(panel);
    EXPECT_EQ(drawn.pixel(5, 5), picture.pixel(5, 5));
    EXPECT_EQ(drawn.pixel(226, 100), picture.pixel(226, 100));
}

TEST_F(StyleSheetBuilderTest, aPictureSetAtRunTimeFromAFileDressesItsPanel) {
    QImage own(452, 130, QImage::Format_ARGB32);
    own.fill(0xFF336699);
    const QString path = QDir::temp().filePath("tvx-own-cover.png");
    ASSERT_TRUE(own.save(path));
    // The shared book must stay as shipped for the other tests, so the picture goes into a copy,
    // whose sheet then replaces the one set by the fixture.
    StyleBook copy = *book;
    copy.setImage("zskinmy", own, path);
    window.setStyleSheet(StyleSheetBuilder::build(copy));
    auto* panel = styled<QFrame>("zskinmy", {0, 0, 452, 130});
    EXPECT_EQ(shot(panel).pixel(100, 60), 0xFF336699u);
    QFile::remove(path);
}

}  // namespace
