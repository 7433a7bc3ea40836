#pragma once

#include "ui/dialogs/PopupMenu.h"

class QPushButton;
class TMain;

// The menu of the track title: search the title as a video or on the web, or copy it. Its
// background is 90 % opaque.
class Tmenutitle : public PopupMenu {
    Q_OBJECT
public:
    Tmenutitle(TMain& main, TStyle* theme, QWidget* parent = nullptr);

    void PopUp(QPoint globalPos);

    QPushButton* mBtnSearchinet = nullptr;
    QPushButton* mBtnSearchtrack = nullptr;
    QPushButton* mBtncopytitle = nullptr;

private:
    void setTexts();
};
