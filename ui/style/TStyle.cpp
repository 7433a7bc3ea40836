/*
 * Colours the text children of the style book from the palette picture and keeps the registered
 * windows dressed in the resulting sheet. create() stores the book and runs initstyle(), which
 * samples the palette, writes the colours into the book and restyles the windows. A window is
 * dressed on registration or put on a waiting list, which it leaves when it is dressed alone or
 * with the others. The book is borrowed, so it must outlive this object, and create() has to come
 * first: without a book the colour setters throw and registration only shows a message.
 */
#include "ui/style/TStyle.h"

#include "ui/style/HintPopup.h"
#include "ui/style/StyleBook.h"
#include "ui/style/StyleSheetBuilder.h"
#include "ui/style/SwatchReader.h"

#include <QImage>
#include <QMessageBox>
#include <QWidget>

#include <stdexcept>

namespace {

const QString kPaletteObject = QStringLiteral("temp.png");
constexpr QRgb kSpectrumBars = 0x44FFFFFF;  // white at alpha 68

// One text colour of the theme: the child of a style object and the swatch it is read from.
// Button texts also read a hot colour.
struct PaletteEntry {
    const char* object;
    const char* child;
    QPoint swatch;
    // A negative x means there is no hot swatch. applyPalette() uses it to choose between
    // colouring one text colour and setting the four state colours of a button text.
    QPoint hotSwatch = {-1, -1};
};

// Applied in this order.
const PaletteEntry kPaletteEntries[] = {
    {"itemstaticradio", "text", {500, 400}},
    {"fOsnov", "text", {500, 400}},
    {"btnclearfavStyle1", "text", {500, 400}},
    {"fgenresStyle1", "text", {500, 400}},
    {"chEqualzStyle1", "text", {500, 400}},
    {"itemfilters", "text", {500, 400}},
    {"btnloginStyle1", "text", {500, 400}},
    {"eLoginStyle1", "foreground", {500, 400}},
    {"eloginstyle1LabelStyle1", "text", {500, 400}},
    {"EditSerchStyle1", "foreground", {500, 400}},
    {"activatemidle", "text", {770, 512}},
    {"btnVkAudioStyle1", "text", {500, 421}},
    {"selectervk", "text", {500, 421}},
    {"acltoptitleStyle1", "text", {770, 512}},
    {"itemloadvk", "desc", {500, 380}},
    {"labelTitleStyle1", "text", {500, 380}},
    {"BtnRazvernutStyle1", "text", {770, 465}, {770, 485}},
    {"itemchans", "text", {500, 457}},
    {"itemloadvk", "text", {500, 457}},
    {"itemmychannel", "text", {500, 457}},
    {"itemvksStyle1", "text", {500, 457}},
    {"infotextstyle1", "foreground", {500, 457}},
    {"zbtn1", "text", {793, 443}},
    {"zbtn2", "text", {793, 443}},
    {"zbtn3", "text", {793, 443}},
    {"zbtn4", "text", {793, 443}},
    {"zbtn5", "text", {793, 443}},
    {"acfgtext", "text", {793, 576}},
    {"cbEqualStyle1", "text", {793, 576}},
    {"itemchans", "desc", {500, 475}},
    {"itemmychannel", "desc", {500, 457}},
    {"itemvksStyle1", "duration", {500, 475}},
    {"kosnovcfgStyle1", "text", {511, 495}},
};

const QPoint kNewsText(770, 552);
const QPoint kNewsTitle(770, 530);
const QPoint kHintFill(530, 590);
const QPoint kHintText(530, 610);
const QPoint kHintBorder(530, 575);
constexpr int kHintShowDelay = 1000;
constexpr int kHintDisplayTime = 2000;

// Every point of the palette that a colour is read from.
std::vector<QPoint> swatchPoints() {
    // applyPalette() can ask only for points listed here; a colour read there from an unlisted
    // point makes pixel() throw and initstyle() fail. Repeated swatches such as (500, 400) do no
    // harm, as they share one entry in the reader's map.
    std::vector<QPoint> points{kNewsText, kNewsTitle, kHintFill, kHintText, kHintBorder};
    for (const PaletteEntry& entry : kPaletteEntries) {
        points.push_back(entry.swatch);
        if (entry.hotSwatch.x() >= 0) {
            points.push_back(entry.hotSwatch);
        }
    }
    return points;
}

// Returns a reference into the book, so writing to it changes the style itself. A missing object
// and a missing child give the same error, whose text the caller chooses.
StyleBook::Child& childOf(StyleBook& book, const QString& str, const QString& str2,
                          const char* error) {
    StyleBook::Object* object = book.find(str);
    StyleBook::Child* child = object != nullptr ? object->child(str2) : nullptr;
    if (child == nullptr) {
        throw std::runtime_error(error);
    }
    return *child;
}

// A window that was never polished would not pass a new sheet on to children that were (a
// hidden window whose controls have been measured), so polish it before dressing it.
void dress(QWidget* form, const QString& sheet) {
    form->ensurePolished();
    form->setStyleSheet(sheet);
}

void showInformation(const QString& text) {
    // show() does not block, so the box must live on the heap after this function returns;
    // WA_DeleteOnClose frees it when the user closes it.
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Tunavox"), text);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

}  // namespace

void TStyle::create(StyleBook& style_book) {
    // Set before initstyle(), because restyleForms() does nothing while there is no book.
    addrbook = &style_book;
    initstyle(style_book);
}

void TStyle::addform(QWidget* frm) {
    if (frm == nullptr || addrbook == nullptr) {
        showInformation(QStringLiteral("Add Style Form - ") +
                        (frm == nullptr ? QStringLiteral("no window given")
                                        : QStringLiteral("the style book is not loaded")));
        return;
    }
    dress(frm, StyleSheetBuilder::build(*addrbook));
    // Taken off the waiting list so that a later dressWaiting() does not dress it a second time.
    undressed_.removeAll(frm);
    // One entry per window, so that a restyle dresses it once.
    if (!Forms.contains(frm)) {
        Forms.append(frm);
    }
}

void TStyle::addformUndressed(QWidget* frm) {
    if (frm == nullptr || addrbook == nullptr) {
        addform(frm);  // reports the fault as a dressing would
        return;
    }
    // The window goes on both lists: `undressed_` lets dressWaiting() find it, and `Forms` lets a
    // colour change reach it in the meantime. Registering an already dressed window this way makes
    // it wait again.
    if (!undressed_.contains(frm)) {
        undressed_.append(frm);
    }
    if (!Forms.contains(frm)) {
        Forms.append(frm);
    }
}

void TStyle::dressWaiting(QWidget* frm) {
    // A window that is not waiting is left alone, so calling this before each show costs only the
    // lookup.
    if (frm != nullptr && undressed_.contains(frm)) {
        addform(frm);
    }
}

void TStyle::dressAllWaiting() {
    // Works on a copy because dressWaiting() removes entries from `undressed_` through addform().
    // A window destroyed while waiting reads as null and is skipped.
    const QList<QPointer<QWidget>> waiting = undressed_;
    for (const QPointer<QWidget>& form : waiting) {
        dressWaiting(form);
    }
}

void TStyle::initstyle(StyleBook& style_book) {
    const StyleBook::Object* palette = style_book.find(kPaletteObject);
    if (palette == nullptr || palette->kind != StyleBook::ObjectKind::Image) {
        return;
    }
    // The points are gathered beforehand because the reader goes through the file only once, from
    // the top down.
    const std::optional<SwatchReader> swatches = SwatchReader::read(*palette, swatchPoints());
    if (!swatches) {
        return;
    }
    try {
        // A palette too small for a swatch and a missing or unsuitable child both end in the one
        // message below. Colours written before the failure stay in the book, and the windows are
        // not restyled.
        applyPalette(style_book, *swatches);
    } catch (const std::exception&) {
        throw std::runtime_error("Init Style !");
    }
    // The sheet is built from `addrbook`, so the new colours reach the windows only if
    // `style_book` is the book that create() stored.
    restyleForms();
}

void TStyle::applyPalette(StyleBook& book, const SwatchReader& palette) {
    // The one colour here that is a constant and not read from the palette.
    c_equalc = kSpectrumBars;
    c_news = palette.pixel(kNewsText);
    c_newstitle = palette.pixel(kNewsTitle);
    for (const PaletteEntry& entry : kPaletteEntries) {
        const QRgb colour = palette.pixel(entry.swatch);
        // "BtnRazvernutStyle1" takes the second branch: (770, 465) gives its normal, pressed and
        // focused colours, (770, 485) its hot one. These helpers do not restyle, so the windows
        // get one new sheet after the whole table instead of one per entry.
        if (entry.hotSwatch.x() < 0) {
            setTextColour(book, entry.object, entry.child, colour);
        } else {
            setButtonTextColours(book, entry.object, entry.child, colour,
                                 palette.pixel(entry.hotSwatch));
        }
    }
    // fromRgba() keeps the swatch's alpha; constructing a QColor directly from a QRgb would make
    // it opaque.
    SetHintStyle(kHintShowDelay, kHintDisplayTime, true, QColor::fromRgba(palette.pixel(kHintFill)),
                 QColor::fromRgba(palette.pixel(kHintText)),
                 QColor::fromRgba(palette.pixel(kHintBorder)));
}

void TStyle::settextcolorstyle(const QString& str, const QString& str2, QRgb col) {
    // The book changes first and the sheet is built from it afterwards. A throw leaves both the
    // colour and the windows as they were.
    setTextColour(bookOrFail("error settextcolorstyle"), str, str2, col);
    restyleForms();
}

void TStyle::settextcolorstyle2(const QString& str, const QString& str2, QRgb col, QRgb hot) {
    setButtonTextColours(bookOrFail("error settextcolorstyle2"), str, str2, col, hot);
    restyleForms();
}

// The caller passes its own error text, so the exception tells which setter was used without a
// book.
StyleBook& TStyle::bookOrFail(const char* error) const {
    if (addrbook == nullptr) {
        throw std::runtime_error(error);
    }
    return *addrbook;
}

void TStyle::setTextColour(StyleBook& book, const QString& str, const QString& str2, QRgb col) {
    constexpr const char* error = "error settextcolorstyle";
    StyleBook::Child& child = childOf(book, str, str2, error);
    // The child's name decides which kind is required: "foreground" must be a brush, any other
    // name a text or button text. An image child is refused under either.
    const bool isBrush = str2 == QLatin1String("foreground");
    const bool kindFits = isBrush ? child.kind == StyleBook::ChildKind::Brush
                                  : child.kind == StyleBook::ChildKind::Text ||
                                        child.kind == StyleBook::ChildKind::ButtonText;
    if (!kindFits) {
        throw std::runtime_error(error);
    }
    // On a button text this changes the normal colour alone; valid hot, pressed and focused
    // colours still apply in their states.
    child.color = QColor::fromRgba(col);
}

void TStyle::setButtonTextColours(StyleBook& book, const QString& str, const QString& str2,
                                  QRgb col, QRgb hot) {
    constexpr const char* error = "error settextcolorstyle2";
    StyleBook::Child& child = childOf(book, str, str2, error);
    if (child.kind != StyleBook::ChildKind::ButtonText) {
        throw std::runtime_error(error);
    }
    // Pressed and focused are set along with the normal colour because the sheet gives them rules
    // of their own, and old values there would win over the new colour in those states.
    child.color = child.pressed = child.focused = QColor::fromRgba(col);
    child.hot = QColor::fromRgba(hot);
}

void TStyle::restyleForms() {
    if (addrbook == nullptr) {
        return;
    }
    // Built once and shared by the windows, since the sheet depends only on the book.
    const QString sheet = StyleSheetBuilder::build(*addrbook);
    for (const QPointer<QWidget>& form : Forms) {
        if (!form.isNull()) {
            dress(form, sheet);
        }
    }
    // Waiting windows are in `Forms` as well, so the loop has just dressed them and nothing is
    // left to wait. This also drops entries of destroyed windows.
    undressed_.clear();
}
