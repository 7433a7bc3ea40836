/*
 * Turns each LoaderView call except rowCount into one line of text in calls. Calls that add,
 * remove or clear rows also update two parallel containers: rows holds the addresses and rowNames
 * the names. Tests run the loader against this view, then read the public fields or ask names,
 * callsStartingWith and rowCount. Row pointers are kept but not owned, so a row must outlive any
 * use of clicked.
 */
#include "RecordingView.h"

#include "catalogue/TMainFilter.h"
#include "catalogue/TMychannel.h"
#include "catalogue/Tchannel.h"
#include "platform/UiThread.h"

#include <algorithm>

RecordingView::RecordingView() = default;

RecordingView::~RecordingView() = default;

QString RecordingView::nameOf(List list) {
    switch (list) {
        case List::Main:
            return QStringLiteral("Main");
        case List::Favourites:
            return QStringLiteral("Favourites");
        case List::My:
            return QStringLiteral("My");
        case List::Genre:
            return QStringLiteral("Genre");
        case List::SubGenre:
            return QStringLiteral("SubGenre");
        case List::Country:
            return QStringLiteral("Country");
        case List::Alarm:
            return QStringLiteral("Alarm");
    }
    // Reached just by a value that no case names; its recorded calls then end in an empty list
    // name.
    return {};
}

void RecordingView::record(const QString& call) {
    // A call from another thread is counted and still recorded, so the test can go on and check
    // the counter at the end.
    if (!platform::isUiThread()) {
        ++callsOffUiThread;
    }
    calls << call;
}

void RecordingView::insertOnTop(List list, const void* row, const QString& name) {
    // Both containers must change together: removeFromList takes an index found in rows and
    // applies it to rowNames.
    rows[list].insert(rows[list].begin(), row);
    rowNames[list].prepend(name);
}

void RecordingView::append(List list, const void* row, const QString& name) {
    rows[list].push_back(row);
    rowNames[list].append(name);
}

void RecordingView::startOff() {
    record("startOff");
    locked = true;
}

void RecordingView::startOn() {
    record("startOn");
    locked = false;
}

void RecordingView::allowRefresh() {
    record("allowRefresh");
}

void RecordingView::SetTitle(const QString& text) {
    record("SetTitle " + text);
}

void RecordingView::beginUpdate(List list) {
    record("begin " + nameOf(list));
    // One counter serves all lists. Zero means that begins and ends balance in total, not that
    // each list is balanced.
    ++openUpdates;
}

void RecordingView::endUpdate(List list) {
    record("end " + nameOf(list));
    --openUpdates;
}

void RecordingView::clearList(List list) {
    record("clear " + nameOf(list));
    rows[list].clear();
    rowNames[list].clear();
}

void RecordingView::addStaticAllItem() {
    record("addStaticAllItem");
}

void RecordingView::AddMain(Tchannel* row) {
    record("AddMain " + row->name);
    append(List::Main, row, row->name);
}

void RecordingView::AddMy(TMychannel* row) {
    record("AddMy " + row->name);
    insertOnTop(List::My, row, row->name);
}

void RecordingView::AddGenre(TMainFilter* row) {
    record("AddGenre " + row->name);
    append(List::Genre, row, row->name);
}

void RecordingView::AddSubGenre(TMainFilter* row) {
    record("AddSubGenre " + row->name);
    append(List::SubGenre, row, row->name);
}

void RecordingView::AddCountry(TMainFilter* row) {
    record("AddCountry " + row->name);
    append(List::Country, row, row->name);
}

void RecordingView::addAlarmEntry(const QString& name) {
    record("addAlarmEntry " + name);
    // An alarm entry has no row object; the null pointer keeps rows as long as rowNames.
    append(List::Alarm, nullptr, name);
}

void RecordingView::insertFavourite(Tchannel* copy) {
    record("insertFavourite " + copy->name);
    insertOnTop(List::Favourites, copy, copy->name);
}

void RecordingView::removeFromList(List list, TMainItem* row) {
    record("remove " + nameOf(list) + " " + row->name);
    auto& shown = rows[list];
    // Rows are matched by address, so another row with the same name is left alone. A row that is
    // not in the list changes nothing, though the call is recorded.
    const auto found = std::find(shown.begin(), shown.end(), row);
    if (found != shown.end()) {
        // The name goes first, because erasing from the vector invalidates found, which gives the
        // index.
        rowNames[list].removeAt(found - shown.begin());
        shown.erase(found);
    }
}

void RecordingView::refreshRow(TMainItem* row) {
    record("refresh " + row->name);
}

void RecordingView::logosArrived() {
    record("logosArrived");
}

int RecordingView::rowCount(List list) const {
    const auto found = rows.find(list);
    const int stations = found == rows.end() ? 0 : static_cast<int>(found->second.size());
    const bool bordered = list == List::Favourites || list == List::My;
    // The two border rows count even while they are hidden or the list is empty: three favourites
    // give 5, none give 2, and three main stations give 3.
    return stations + (bordered ? 2 : 0);
}

void RecordingView::firststartfilters() {
    record("firststartfilters");
}

void RecordingView::switchchan() {
    record("switchchan");
}

bool RecordingView::FilterSearch(const QString& t) {
    // The brackets make an empty or blank search text visible in the record.
    record("FilterSearch [" + t + "]");
    return true;
}

void RecordingView::showBorderFav() {
    record("showBorderFav");
    favBordersShown = true;
}

void RecordingView::hideBorderFav() {
    record("hideBorderFav");
    favBordersShown = false;
}

void RecordingView::showBorderMY() {
    record("showBorderMY");
    myBordersShown = true;
}

void RecordingView::hideBorderMY() {
    record("hideBorderMY");
    myBordersShown = false;
}

void RecordingView::TwoClick(TMainItem* row) {
    record("TwoClick " + row->name);
    clicked = row;
}

QStringList RecordingView::names(List list) const {
    const auto found = rowNames.find(list);
    return found == rowNames.end() ? QStringList() : found->second;
}

QStringList RecordingView::callsStartingWith(const QString& prefix) const {
    QStringList matching;
    for (const QString& call : calls) {
        // A plain prefix match, so "begin M" finds the updates of both Main and My; pass the whole
        // name to tell them apart.
        if (call.startsWith(prefix)) {
            matching << call;
        }
    }
    return matching;
}
