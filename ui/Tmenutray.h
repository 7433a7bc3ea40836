#pragma once

#include "ui/PopupMenu.h"

#include <functional>

class QPushButton;
class TMain;

// The menu of the tray icon: play, pause, restore the window, close the program. It opens with
// its bottom-right area at the pointer, since the tray usually sits at a screen edge.
class Tmenutray : public PopupMenu {
    Q_OBJECT
public:
    Tmenutray(TMain& main, std::function<void()> restoreFromTray, QWidget* parent = nullptr);

    void PopUp(QPoint globalPos);

    QPushButton* btnmPlay = nullptr;
    QPushButton* btnmPause = nullptr;
    QPushButton* BtnRazvernut = nullptr;
    QPushButton* BtnClose = nullptr;

private:
    void setTexts();
};
