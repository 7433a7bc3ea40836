#pragma once

#include <QWidget>

#include <functional>

class QFrame;
class QPushButton;
class TStyle;

// The program's own pop-up menus, drawn in the theme's look instead of the system's: a small
// borderless window with a background panel in "bgmenuStyle1" and entries in
// "BtnRazvernutStyle1" (font 13, text on the left) stacked from the top with 3-pixel margins.
// Each menu is created once and shown again and again; it is a toolkit pop-up, so a click
// anywhere outside it, or another window taking the focus, closes it without running any entry.
// Choosing an entry closes the menu first and then runs the entry's action. UI thread only.
class PopupMenu : public QWidget {
    Q_OBJECT
public:
    // Whether the menu is open now.
    bool menuActive() const { return isVisible(); }

protected:
    // `theme` dresses the menu (none: it keeps its own look) once registerMenu() runs.
    PopupMenu(const char* name, QSize size, TStyle* theme, QWidget* parent);
    // Registers with the theme manager and the language table (setter run once at once).
    void registerMenu(std::function<void()> setTexts);

    QPushButton* addEntry(const char* name, std::function<void()> action);
    QFrame* background() const { return background_; }
    // Shows the menu with its top-left corner at `topLeft` (moved again when already open).
    void openAt(QPoint topLeft);
    // Runs `action` as a chosen entry: the menu closes first.
    void choose(const std::function<void()>& action);

private:
    QFrame* background_ = nullptr;
    TStyle* theme_ = nullptr;
    int nextEntryTop_;
};
