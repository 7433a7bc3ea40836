#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

#include <functional>

class RowState;
class TController;
class TMainItem;
class Tchannel;
class TMychannel;

// How station rows react to the user: select, play, the favourites box, the information button,
// the right click, and the playing mark that a station's catalogue row and favourites row always
// share. The rows themselves are plain data; the list delegate calls these operations with the row
// that was clicked. Everything runs on the UI thread.
//
// What lies outside the rows is reached through hooks, so that the windows behind them (station
// menu, information window, favourites file) can come and go; a missing hook does nothing.
class TRowActions {
public:
    struct Hooks {
        std::function<void(TMainItem* row)> play;     // TView::Play
        std::function<void(TMainItem* row)> refresh;  // redraw the row where it is shown
        // Favourites editing: add (saving the favourites file) or remove the station.
        std::function<void(Tchannel* row)> addfavorites;
        std::function<void(Tchannel* row)> delfavorites;
        // The station menu for a catalogue row; firstEntry is its add/remove favourites text.
        std::function<void(Tchannel* row, const QString& firstEntry, QPoint globalPos)> stationMenu;
        std::function<void(Tchannel* row, const QImage& logo)> info;
        // The main window's station logo after a row starts playing.
        std::function<void(const QImage& logo)> showLogotype;
    };

    explicit TRowActions(TController& controller) : controller_(controller) {}
    // The rows selected, played and double-clicked last (the controller's).
    RowState& rows();

    void OneClick(TMainItem* row);
    void TwoClick(TMainItem* row);
    void setplay(TMainItem* row);
    // Sets or clears the playing mark of a row and, for a station in the favourites, of both its
    // rows (pause, Resume and Stop use it).
    void setPlayMarks(TMainItem* row, bool played);
    void CheckClick(Tchannel* row);
    // A box that was ticked or cleared by the toolkit shows the stored state again.
    void CheckChange(Tchannel* row);
    void InfoClick(Tchannel* row);
    void MousRightClick(TMainItem* row, Qt::MouseButton button, QPoint globalPos);
    void SetSelect(TMychannel* row);

    // The picture file a row's "logoicon" shows; empty means the default picture.
    static QString logoFile(const TMainItem& row);
    // The row's logo picture: its file, or the default picture.
    static QImage ApplyState(const TMainItem& row);

    Hooks hooks;

private:
    // The catalogue row and favourites row of a station in the favourites (either may be null).
    std::pair<Tchannel*, Tchannel*> stationRows(Tchannel* row) const;
    void refresh(TMainItem* row) const;
    void showLogotypeOf(const TMainItem& row) const;

    TController& controller_;
};
