#pragma once

#include "ui/dialogs/PopupMenu.h"

#include <QList>

#include <functional>

class PlayerControls;
class QPushButton;

// The menu of the tray icon: play, pause, restore the window, close the program (the first two
// and the last through the player's controls). It opens with
// its bottom-right area at the pointer, since the tray usually sits at a screen edge.
class Tmenutray : public PopupMenu {
    Q_OBJECT
public:
    Tmenutray(PlayerControls& player, std::function<void()> restoreFromTray, TStyle* theme,
              QWidget* parent = nullptr);

    void PopUp(QPoint globalPos);
    // The entries, top to bottom, for a desktop panel that draws the menu itself.
    QList<QPushButton*> entries() const { return {btnmPlay, btnmPause, BtnRazvernut, BtnClose}; }

    QPushButton* btnmPlay = nullptr;
    QPushButton* btnmPause = nullptr;
    QPushButton* BtnRazvernut = nullptr;
    QPushButton* BtnClose = nullptr;

Q_SIGNALS:
    // The entries' texts were set (at start and at every switch of the language).
    void textsSet();

private:
    void setTexts();
};
