#pragma once

#include <QList>
#include <QPointer>
#include <QRgb>
#include <QString>

class QWidget;
class StyleBook;
class SwatchReader;

// The theme manager. It holds the shared style book of the main window, gives it to every window
// that registers (as a generated style sheet) and colours the book's text objects from the
// palette picture "temp.png", itself an image object of the book. The colours of the theme are
// data of the book: repainting a swatch of the palette changes the look with no code change.
//
// The palette is read one pixel per colour at fixed coordinates; when the book has no palette
// picture the book's own colours stay. A named object or child that the palette colours is
// missing or of the wrong kind: initstyle throws "Init Style !" and the program cannot start.
// After the colours change, every registered window gets the regenerated style sheet.
class TStyle {
public:
    void create(StyleBook& style_book);
    // Registers a window and dresses it; a failure shows "Add Style Form - " + the reason in an
    // information box and the window keeps its own look. Registering twice dresses it again.
    void addform(QWidget* frm);
    // Registers a hidden window without dressing it yet, the costly part of making a large
    // window: dressWaiting() dresses it later, and a change of the colours dresses it with the
    // others. The window calls dressWaiting(this) before it shows.
    void addformUndressed(QWidget* frm);
    // Dresses `frm` when it was registered undressed and has not been dressed since.
    void dressWaiting(QWidget* frm);
    // Dresses every window that still waits (once the program has time for it).
    void dressAllWaiting();
    void initstyle(StyleBook& style_book);
    // Colour of the child str2 of the style object str: the brush colour of "foreground", the
    // font colour of any other child. Throws "error settextcolorstyle" when either is missing or
    // of another kind.
    void settextcolorstyle(const QString& str, const QString& str2, QRgb col);
    // A button text child: normal, pressed and focused colours become col, the hot colour hot.
    // Throws "error settextcolorstyle2" when it is missing or not a button text.
    void settextcolorstyle2(const QString& str, const QString& str2, QRgb col, QRgb hot);

    StyleBook* addrbook = nullptr;
    QRgb c_news = 0;
    QRgb c_newstitle = 0;
    QRgb c_equalc = 0;
    // Registered windows in registration order; a window that has been destroyed reads as null.
    QList<QPointer<QWidget>> Forms;

private:
    void applyPalette(StyleBook& book, const SwatchReader& palette);
    StyleBook& bookOrFail(const char* error) const;
    static void setTextColour(StyleBook& book, const QString& str, const QString& str2, QRgb col);
    static void setButtonTextColours(StyleBook& book, const QString& str, const QString& str2,
                                     QRgb col, QRgb hot);
    void restyleForms();

    QList<QPointer<QWidget>> undressed_;  // registered, not dressed yet
};
