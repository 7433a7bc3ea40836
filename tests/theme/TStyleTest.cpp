// The theme manager over the shipped style book: palette colours, failures, registered windows.
#include "ui/style/TStyle.h"

#include "ui/style/HintPopup.h"
#include "ui/style/StyleBook.h"
#include "ui/style/StyleSheetBuilder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace {

// Releases the shared hint pop-up after the last test but before main returns, while static
// objects still exist.
class HintRelease : public testing::Environment {
public:
    void TearDown() override { HintPopup::release(); }
};
// Registration happens during static initialisation, ahead of the test run. GoogleTest takes
// ownership of the environment, so nothing here deletes it.
const auto* const hintRelease = testing::AddGlobalTestEnvironment(new HintRelease);

// One text colour, addressed by style object and child. Where only the names matter, as in
// kFirstTenRows, the colour is 0 and is not read.
struct Expected {
    const char* object;
    const char* child;
    QRgb colour;
};

// The colours the shipped palette gives, in the order they are applied.
const Expected kShippedColours[] = {
    {"itemstaticradio", "text", 0xFF8C8A8A},
    {"fOsnov", "text", 0xFF8C8A8A},
    {"btnclearfavStyle1", "text", 0xFF8C8A8A},
    {"fgenresStyle1", "text", 0xFF8C8A8A},
    {"chEqualzStyle1", "text", 0xFF8C8A8A},
    {"itemfilters", "text", 0xFF8C8A8A},
    {"btnloginStyle1", "text", 0xFF8C8A8A},
    {"eLoginStyle1", "foreground", 0xFF8C8A8A},
    {"eloginstyle1LabelStyle1", "text", 0xFF8C8A8A},
    {"EditSerchStyle1", "foreground", 0xFF8C8A8A},
    {"activatemidle", "text", 0xFFB1B1B1},
    {"btnVkAudioStyle1", "text", 0xFF848484},
    {"selectervk", "text", 0xFF848484},
    {"acltoptitleStyle1", "text", 0xFFB1B1B1},
    {"itemloadvk", "desc", 0xFFFFFFFF},
    {"labelTitleStyle1", "text", 0xFFFFFFFF},
    {"BtnRazvernutStyle1", "text", 0xFF010101},
    {"itemchans", "text", 0xFFB6B4B6},
    {"itemloadvk", "text", 0xFFB6B4B6},
    {"itemmychannel", "text", 0xFFB6B4B6},
    {"itemvksStyle1", "text", 0xFFB6B4B6},
    {"infotextstyle1", "foreground", 0xFFB6B4B6},
    {"zbtn1", "text", 0xFFF8F1F1},
    {"zbtn3", "text", 0xFFF8F1F1},
    {"zbtn5", "text", 0xFFF8F1F1},
    {"acfgtext", "text", 0xFF313131},
    {"cbEqualStyle1", "text", 0xFF313131},
    {"itemchans", "desc", 0xFF918F90},
    {"itemmychannel", "desc", 0xFFB6B4B6},
    {"itemvksStyle1", "duration", 0xFF918F90},
    {"kosnovcfgStyle1", "text", 0xFF868484},
};

// The objects of the first ten palette rows, all read from the swatch at (500, 400).
const Expected kFirstTenRows[] = {
    {"itemstaticradio", "text", 0},         {"fOsnov", "text", 0},
    {"btnclearfavStyle1", "text", 0},       {"fgenresStyle1", "text", 0},
    {"chEqualzStyle1", "text", 0},          {"itemfilters", "text", 0},
    {"btnloginStyle1", "text", 0},          {"eLoginStyle1", "foreground", 0},
    {"eloginstyle1LabelStyle1", "text", 0}, {"EditSerchStyle1", "foreground", 0},
};

// Reports a missing object or child as a failure and goes on with 0, because ASSERT macros cannot
// be used in a function that returns a value.
QRgb colourOf(const StyleBook& book, const char* object, const char* child) {
    const StyleBook::Object* found = book.find(object);
    if (found == nullptr || found->child(child) == nullptr) {
        ADD_FAILURE() << "missing " << object << "." << child;
        return 0;
    }
    return found->child(child)->color.rgba();
}

// Covers the 10 x 10 square around the centre: for (500, 400) that is columns 495 to 504 and rows
// 395 to 404. The book's text colours do not change until initstyle reads the palette again.
void paintSwatch(StyleBook& book, QPoint centre, QRgb colour) {
    StyleBook::Object* palette = book.find("temp.png");
    ASSERT_NE(palette, nullptr);
    // The current picture is copied into the object first, so that all other swatches keep their
    // colours.
    palette->image = palette->picture();  // a palette changed at run time
    QPainter painter(&palette->image);
    painter.fillRect(QRect(centre - QPoint(5, 5), QSize(10, 10)), QColor::fromRgba(colour));
}

// A registered window with a few controls dressed by style name.
struct StyledWindow {
    // Declared first, because the controls below take it as their parent while the members are
    // initialised. It also deletes them, so the plain pointers must not be deleted.
    QWidget window;
    QLabel* label = new QLabel("label", &window);
    QLineEdit* edit = new QLineEdit(&window);
    QLabel* rowText = new QLabel("row", &window);

    StyledWindow() {
        StyleSheetBuilder::setStyleName(label, "fOsnov");
        StyleSheetBuilder::setStyleName(edit, "EditSerchStyle1");
        StyleSheetBuilder::setStyleName(rowText, "itemchans");
    }
    QColor labelColour() {
        // Without polishing, the palette would still show the colours from before the sheet was
        // applied.
        label->ensurePolished();
        return label->palette().color(QPalette::WindowText);
    }
    QColor editColour() {
        edit->ensurePolished();
        // A line edit draws its content with the Text role, whereas a label uses WindowText.
        return edit->palette().color(QPalette::Text);
    }
};

class TStyleTest : public testing::Test {
protected:
    // A fresh book for each test, since create() and the setters write into it. It is declared
    // before the style, which keeps its address, and so outlives it.
    StyleBook book = StyleBook::shipped();
    TStyle style;
};

TEST_F(TStyleTest, shippedPaletteGivesTheNewsColoursTheSpectrumColourAndEveryTextColour) {
    style.create(book);
    EXPECT_EQ(style.c_newstitle, 0xFFA7E544u);
    EXPECT_EQ(style.c_news, 0xFFCCCCCCu);
    // The alpha of 0x44 must survive the reading; the two news colours are opaque.
    EXPECT_EQ(style.c_equalc, 0x44FFFFFFu);
    // The manager refers to the caller's book and holds no copy, which is why the checks below
    // look for the new colours in that same book.
    EXPECT_EQ(style.addrbook, &book);
    for (const Expected& e : kShippedColours) {
        EXPECT_EQ(colourOf(book, e.object, e.child), e.colour) << e.object << "." << e.child;
    }
    // The menu text has a colour for each state: only hot differs, while pressed and focused
    // follow the normal 0xFF010101.
    const StyleBook::Child& menu = *book.find("BtnRazvernutStyle1")->child("text");
    EXPECT_EQ(menu.hot.rgba(), 0xFFE5E5E5u);
    EXPECT_EQ(menu.pressed.rgba(), 0xFF010101u);
    EXPECT_EQ(menu.focused.rgba(), 0xFF010101u);
}

TEST_F(TStyleTest, shippedPaletteConfiguresTheHintPopUp) {
    // The pop-up settings are shared by all tests, so they are first set to values that differ
    // from the expected ones; otherwise an earlier test could make this one pass.
    SetHintStyle(HintPopup::kStartShowDelay, HintPopup::kStartDisplayTime, false, Qt::white,
                 Qt::white, Qt::white);
    style.create(book);
    const HintPopup& hints = HintPopup::shared();
    EXPECT_EQ(hints.showDelay(), 1000);
    EXPECT_EQ(hints.displayTime(), 2000);
    EXPECT_TRUE(hints.lengthen());
    EXPECT_EQ(hints.fillColour().rgba(), 0xFFD2CE9Eu);
    EXPECT_EQ(hints.textColour().rgba(), 0xFF000000u);
    EXPECT_EQ(hints.borderColour().rgba(), 0xFFF8F2B6u);
}

TEST_F(TStyleTest, withoutAPalettePictureTheBookKeepsItsColoursAndTheHintItsStartSettings) {
    // Two ways to have no palette: the object is absent, or it exists under the right name but is
    // not an image. Both are tolerated, unlike the damage in the next test.
    const auto removePalette = [](StyleBook& b) { b.remove("temp.png"); };
    const auto paletteNotAnImage = [](StyleBook& b) {
        StyleBook::Object plain;
        plain.name = "temp.png";
        b.insert(plain);
    };
    // The two lambdas have different types, so each is wrapped in std::function to fit one list.
    for (const auto& spoil : {std::function<void(StyleBook&)>(removePalette),
                              std::function<void(StyleBook&)>(paletteNotAnImage)}) {
        StyleBook spoilt = StyleBook::shipped();
        spoil(spoilt);
        // Taken before create(), as the reference for colours that must not change.
        const StyleBook untouched = spoilt;
        SetHintStyle(HintPopup::kStartShowDelay, HintPopup::kStartDisplayTime, false, Qt::white,
                     Qt::white, Qt::white);
        TStyle fresh;
        EXPECT_NO_THROW(fresh.create(spoilt));
        // With no palette to read, the three colours stay at 0.
        EXPECT_EQ(fresh.c_equalc, 0u);
        EXPECT_EQ(fresh.c_news, 0u);
        EXPECT_EQ(fresh.c_newstitle, 0u);
        for (const Expected& e : kShippedColours) {
            EXPECT_EQ(colourOf(spoilt, e.object, e.child), colourOf(untouched, e.object, e.child));
        }
        // The delay is still the start value set above, not the 1000 that a shipped palette
        // brings.
        EXPECT_EQ(HintPopup::shared().showDelay(), 900);
        EXPECT_EQ(HintPopup::shared().displayIntervalFor("twelve chars"), 2000);
    }
}

TEST_F(TStyleTest, aMissingOrMistypedStyleObjectOrChildStopsWithInitStyle) {
    // Four kinds of damage: an object removed, a child removed, a child of the wrong kind, and a
    // palette too small. Each starts from a new shipped book, so one fault is tested at a time.
    const std::function<void(StyleBook&)> spoilers[] = {
        [](StyleBook& b) { b.remove("kosnovcfgStyle1"); },
        [](StyleBook& b) { b.remove("zbtn4"); },
        [](StyleBook& b) { b.find("itemchans")->children.erase("desc"); },
        [](StyleBook& b) { b.find("itemvksStyle1")->children.erase("duration"); },
        [](StyleBook& b) {
            b.find("eLoginStyle1")->child("foreground")->kind = StyleBook::ChildKind::Text;
        },
        [](StyleBook& b) { b.find("fOsnov")->child("text")->kind = StyleBook::ChildKind::Brush; },
        [](StyleBook& b) {
            b.find("BtnRazvernutStyle1")->child("text")->kind = StyleBook::ChildKind::Text;
        },
        [](StyleBook& b) {
            // The crop keeps the swatch at (500, 400) but drops everything from column or row 600
            // on. The palette is still a readable picture, so this stops with an error where a
            // missing palette would not.
            b.find("temp.png")->image = b.find("temp.png")->picture().copy(0, 0, 600, 600);
        },
    };
    for (const auto& spoil : spoilers) {
        StyleBook spoilt = StyleBook::shipped();
        spoil(spoilt);
        TStyle fresh;
        try {
            fresh.create(spoilt);
            // Reached only if create() did not throw. All faults must end in the same message,
            // whichever object or child caused them.
            ADD_FAILURE() << "started with a spoilt style book";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Init Style !");
        }
    }
}

TEST_F(TStyleTest, repaintingTheSwatchOfTheFirstRowsRecoloursThemAllInEveryWindow) {
    style.create(book);
    StyledWindow first, second;
    style.addform(&first.window);
    style.addform(&second.window);
    // The starting colour, so that the change checked below cannot have been there before.
    EXPECT_EQ(first.labelColour().rgba(), 0xFF8C8A8Au);

    paintSwatch(book, {500, 400}, 0xFF123456);
    // Reads the palette again, writes the colours into the book and dresses the registered windows
    // anew; they need not be added a second time.
    style.initstyle(book);

    for (const Expected& e : kFirstTenRows) {
        EXPECT_EQ(colourOf(book, e.object, e.child), 0xFF123456u) << e.object;
    }
    // This text takes its colour from another swatch, so a repaint of one square must not reach
    // it.
    EXPECT_EQ(colourOf(book, "itemchans", "text"), 0xFFB6B4B6u) << "other swatches keep theirs";
    for (StyledWindow* w : {&first, &second}) {
        EXPECT_EQ(w->labelColour().rgba(), 0xFF123456u);
        EXPECT_EQ(w->editColour().rgba(), 0xFF123456u);
    }
}

TEST_F(TStyleTest, settextcolorstyleSetsTheBrushOfForegroundAndTheFontOfOtherChildren) {
    style.create(book);
    // The child name decides what is written: "foreground" sets a brush, other names a font
    // colour. Both are read back through the same color field.
    style.settextcolorstyle("infotextstyle1", "foreground", 0xFF203040);
    style.settextcolorstyle("itemchans", "desc", 0xFF506070);
    EXPECT_EQ(colourOf(book, "infotextstyle1", "foreground"), 0xFF203040u);
    EXPECT_EQ(colourOf(book, "itemchans", "desc"), 0xFF506070u);
    // The first entry names an unknown object and the second an unknown child; the last two pair
    // an existing object with a child that cannot be coloured by this call. All give the same
    // message.
    const struct {
        const char* object;
        const char* child;
    } failures[] = {{"noSuchStyle", "text"},
                    {"itemchans", "noSuchChild"},
                    {"fOsnov", "foreground"},
                    {"itemchans", "info"}};
    for (const auto& f : failures) {
        try {
            style.settextcolorstyle(f.object, f.child, 0xFF000000);
            ADD_FAILURE() << f.object << "." << f.child;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "error settextcolorstyle");
        }
    }
}

TEST_F(TStyleTest, settextcolorstyle2SetsNormalPressedAndFocusedApartFromHot) {
    style.create(book);
    // The third argument is the normal colour, shared by pressed and focused; the fourth is used
    // for hot alone.
    style.settextcolorstyle2("BtnRazvernutStyle1", "text", 0xFF102030, 0xFF405060);
    const StyleBook::Child& text = *book.find("BtnRazvernutStyle1")->child("text");
    EXPECT_EQ(text.color.rgba(), 0xFF102030u);
    EXPECT_EQ(text.pressed.rgba(), 0xFF102030u);
    EXPECT_EQ(text.focused.rgba(), 0xFF102030u);
    EXPECT_EQ(text.hot.rgba(), 0xFF405060u);
    // This child exists and settextcolorstyle can colour it, but the call with two colours needs a
    // text that has state colours, so it throws just as for an unknown object.
    EXPECT_THROW(style.settextcolorstyle2("fOsnov", "text", 0, 0), std::runtime_error);
    EXPECT_THROW(style.settextcolorstyle2("nothing", "text", 0, 0), std::runtime_error);
}

TEST_F(TStyleTest, aRegisteredWindowIsDressedOnceAndADestroyedOneIsSkipped) {
    style.create(book);
    StyledWindow kept;
    auto gone = std::make_unique<StyledWindow>();
    style.addform(&kept.window);
    // For a top-level widget window() returns the widget itself, so this registers the window that
    // is destroyed below.
    style.addform(gone->window.window());
    style.addform(&kept.window);
    // Three calls leave two entries, because adding the same window again does not add a second
    // one.
    ASSERT_EQ(style.Forms.size(), 2);
    EXPECT_EQ(style.Forms.first(), &kept.window);
    EXPECT_FALSE(kept.window.styleSheet().isEmpty());

    // The list holds guarded pointers: destroying the window turns its entry null but leaves it in
    // the list. The recolouring that follows has to step over it and still reach the other window.
    gone.reset();
    style.settextcolorstyle("fOsnov", "text", 0xFF00FF00);
    EXPECT_TRUE(style.Forms.last().isNull());
    EXPECT_EQ(kept.labelColour().rgba(), 0xFF00FF00u);
}

// A window registered undressed waits for its dressing until asked, or until the colours change.
TEST_F(TStyleTest, aWindowRegisteredUndressedIsDressedWhenAskedOrWhenTheColoursChange) {
    style.create(book);
    StyledWindow asked, recoloured;
    // Undressed windows enter the list at once, yet their sheet stays empty, which saves building
    // their look before it is needed.
    style.addformUndressed(&asked.window);
    style.addformUndressed(&recoloured.window);
    ASSERT_EQ(style.Forms.size(), 2);
    EXPECT_TRUE(asked.window.styleSheet().isEmpty());

    // Dresses only the window passed in; the other one goes on waiting.
    style.dressWaiting(&asked.window);
    EXPECT_FALSE(asked.window.styleSheet().isEmpty());
    EXPECT_EQ(asked.labelColour().rgba(), 0xFF8C8A8Au);
    EXPECT_TRUE(recoloured.window.styleSheet().isEmpty());

    // A colour change dresses every registered window, including the one still waiting, and
    // thereby ends its wait.
    style.settextcolorstyle("fOsnov", "text", 0xFF00FF00);
    for (StyledWindow* w : {&asked, &recoloured}) {
        EXPECT_EQ(w->labelColour().rgba(), 0xFF00FF00u);
    }
    // Dressed by the change: asking again leaves it as it is.
    recoloured.window.setStyleSheet("QLabel { color: #010203; }");
    style.dressWaiting(&recoloured.window);
    EXPECT_EQ(recoloured.window.styleSheet(), "QLabel { color: #010203; }");
}

TEST_F(TStyleTest, aWindowThatCannotTakeTheBookIsToldAndKeepsItsLook) {
    // create() is never called on this manager, so it has no book to dress a window with.
    // addform() then reports this in a message box and neither registers the window nor touches
    // its sheet.
    TStyle withoutBook;
    StyledWindow window;
    window.window.setStyleSheet("QLabel { color: #010203; }");
    withoutBook.addform(&window.window);
    EXPECT_TRUE(withoutBook.Forms.isEmpty());
    EXPECT_EQ(window.window.styleSheet(), "QLabel { color: #010203; }");
    QMessageBox* shown = nullptr;
    // The box does not block: addform() has already returned while it is still open, so it can be
    // found among the top-level widgets.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(top); box != nullptr && box->isVisible()) {
            shown = box;
        }
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->text().startsWith("Add Style Form - "));
    EXPECT_EQ(shown->icon(), QMessageBox::Information);
    // Nobody closes the box in a test run, so it is deleted here and cannot be left visible for
    // later tests.
    delete shown;
}

}  // namespace
