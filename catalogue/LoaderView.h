#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class TMainItem;
class Tchannel;
class TMychannel;
class TMainFilter;

// What the catalogue loader and the favourites and own-station operations ask of the list views.
// The view controller of the main window implements it; every call is made on the UI thread (the
// loader posts its calls there and never waits for them; see TTController).
class LoaderView {
public:
    enum class List { Main, Favourites, My, Genre, SubGenre, Country, Alarm };

    virtual ~LoaderView() = default;

    virtual void startOff() = 0;  // controls locked, station lists hidden
    virtual void startOn() = 0;   // controls unlocked, lists shown, spectrum timer started
    // A load ended early: everything stays locked but the refresh button.
    virtual void allowRefresh() = 0;
    virtual void SetTitle(const QString& text) = 0;

    // Suspends and resumes the redrawing of one list around a batch of changes.
    virtual void beginUpdate(List list) = 0;
    virtual void endUpdate(List list) = 0;
    // Takes every row out of a list (the fixed rows of the window stay).
    virtual void clearList(List list) = 0;

    virtual void addStaticAllItem() = 0;
    virtual void AddMain(Tchannel* row) = 0;
    virtual void AddMy(TMychannel* row) = 0;
    virtual void AddGenre(TMainFilter* row) = 0;
    virtual void AddSubGenre(TMainFilter* row) = 0;
    virtual void AddCountry(TMainFilter* row) = 0;
    virtual void addAlarmEntry(const QString& name) = 0;  // the alarm station picker
    virtual void insertFavourite(Tchannel* copy) = 0;     // at index 1 of the favourites list
    virtual void removeFromList(List list, TMainItem* row) = 0;
    virtual void refreshRow(TMainItem* row) = 0;  // redraw after a state change
    // New files are in the logo cache: the rows in view redraw with them.
    virtual void logosArrived() = 0;
    virtual int rowCount(List list) const = 0;

    virtual void firststartfilters() = 0;
    virtual void switchchan() = 0;
    virtual bool FilterSearch(const QString& t) = 0;
    virtual void showBorderFav() = 0;
    virtual void hideBorderFav() = 0;
    virtual void showBorderMY() = 0;
    virtual void hideBorderMY() = 0;

    // Plays a row as a double click does.
    virtual void TwoClick(TMainItem* row) = 0;

    // Lives exactly as long as the view (made and destroyed on the UI thread): calls posted to a
    // view that is gone before they arrive are dropped (platform::postToUiThread).
    QObject* presence() { return &presence_; }

    // What a worker posts its calls to: the view, taken on the UI thread while it exists.
    struct Link {
        LoaderView* view = nullptr;
        QPointer<QObject> presence;         // null once the view is gone: calls to it are dropped
        static Link to(LoaderView* view) {  // UI thread
            return {view, view != nullptr ? view->presence() : nullptr};
        }
    };

private:
    QObject presence_;
};
