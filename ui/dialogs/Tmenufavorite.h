#pragma once

#include "ui/dialogs/PopupMenu.h"

class QPushButton;
class TRowActions;

// The favourites menu of the player bar's station logo: adds the station that was played last
// (a catalogue station not yet in the favourites) to the favourites. A click on the menu's
// background does the same as its entry.
class Tmenufavorite : public PopupMenu {
    Q_OBJECT
public:
    Tmenufavorite(TRowActions& actions, TStyle* theme, QWidget* parent = nullptr);

    void popup(QPoint globalPos);

    QPushButton* AddIzbst = nullptr;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void addLastChannel();

    TRowActions& actions_;
};
