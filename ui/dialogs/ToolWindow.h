#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;
class TStyle;

// The frame the program's small tool windows share (shortcut list, station information,
// equalizer): borderless and translucent, a background panel in "BgConfigStyle1", a top bar
// `pantopbar` in "TopbarFormStyle1" that moves the window, its title `lTitle` and the close button
// in "BtnCloseStyle2". Through registerWindow() the window registers with the theme manager it
// was given (none: it keeps its own look) and with the language table, whose setter runs once at
// once. Escape closes the window as its close button does. UI thread only.
class ToolWindow : public QWidget {
    Q_OBJECT
public:
    QWidget* pantopbar = nullptr;
    QLabel* lTitle = nullptr;

protected:
    ToolWindow(const char* name, QSize size, TStyle* theme, QWidget* parent,
               Qt::WindowFlags extraFlags);

    // The area below the top bar, for the window's own controls.
    QWidget* body() const { return body_; }
    QPushButton* closeButton() const { return close_; }
    // Registers with the theme manager and the language table (setter run once at once).
    void registerWindow();
    // The window's text setter; called through the language table.
    virtual void setTexts() = 0;
    // Centres the window on `area`.
    void centreOn(const QRect& area);
    // Shows the window above the others and gives it the keyboard, so that Escape reaches it.
    void showInFront();

    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* body_ = nullptr;
    QPushButton* close_ = nullptr;
    TStyle* theme_ = nullptr;
};
