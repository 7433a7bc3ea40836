#pragma once

#include "ui/dialogs/PopupMenu.h"

class QPushButton;
class TRowActions;
class Tchannel;

// The station menu of a catalogue or favourites row (right click): add to or remove from the
// favourites, and play. The first entry's text is chosen by the row for each opening.
class Tmenuchan : public PopupMenu {
    Q_OBJECT
public:
    Tmenuchan(TRowActions& actions, TStyle* theme, QWidget* parent = nullptr);

    // Opens the menu for `row` with its top-left corner at the pointer.
    void popup(Tchannel* row, const QString& firstEntry, QPoint globalPos);

    QPushButton* AddIzbst = nullptr;
    QPushButton* playit = nullptr;
    Tchannel* Select = nullptr;

private:
    void setTexts();

    TRowActions& actions_;
};
