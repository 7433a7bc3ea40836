#pragma once

#include "catalogue/LoaderView.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

// A list view for catalogue tests: it records every call in order as readable text
// ("AddMain Alpha", "begin Main", "SetTitle Add channels - 50%") and keeps the station rows of
// each list in display order the way the main window does (new favourites and own stations on
// top, between the two border rows that rowCount() counts). Every call is checked to arrive on
// the UI thread.
class RecordingView : public LoaderView {
public:
    RecordingView();
    ~RecordingView() override;
    RecordingView(const RecordingView&) = delete;
    RecordingView& operator=(const RecordingView&) = delete;

    static QString nameOf(List list);

    void startOff() override;
    void startOn() override;
    void allowRefresh() override;
    void SetTitle(const QString& text) override;
    void beginUpdate(List list) override;
    void endUpdate(List list) override;
    void clearList(List list) override;
    void addStaticAllItem() override;
    void AddMain(Tchannel* row) override;
    void AddMy(TMychannel* row) override;
    void AddGenre(TMainFilter* row) override;
    void AddSubGenre(TMainFilter* row) override;
    void AddCountry(TMainFilter* row) override;
    void addAlarmEntry(const QString& name) override;
    void insertFavourite(Tchannel* copy) override;
    void removeFromList(List list, TMainItem* row) override;
    void refreshRow(TMainItem* row) override;
    void logosArrived() override;
    int rowCount(List list) const override;
    void firststartfilters() override;
    void switchchan() override;
    bool FilterSearch(const QString& t) override;
    void showBorderFav() override;
    void hideBorderFav() override;
    void showBorderMY() override;
    void hideBorderMY() override;
    void TwoClick(TMainItem* row) override;

    // The names of the station rows of a list, top to bottom.
    QStringList names(List list) const;
    // The recorded calls that start with `prefix`.
    QStringList callsStartingWith(const QString& prefix) const;

    QStringList calls;
    std::map<List, std::vector<const void*>> rows;
    std::map<List, QStringList> rowNames;
    bool favBordersShown = false;
    bool myBordersShown = false;
    bool locked = false;
    int callsOffUiThread = 0;
    int openUpdates = 0;           // begin without end
    TMainItem* clicked = nullptr;  // the row of the last TwoClick

private:
    void record(const QString& call);
    void insertOnTop(List list, const void* row, const QString& name);
    void append(List list, const void* row, const QString& name);
};
