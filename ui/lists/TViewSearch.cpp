// Filtering and search of the view controller: the catalogue, favourites and own-station lists
// as the chosen filters and the search text leave them, and the search bar's handlers.
#include "ui/lists/TView.h"

#include "catalogue/TController.h"
#include "ui/lists/NothingFoundLine.h"
#include "ui/lists/SearchText.h"
#include "ui/lists/StationFilter.h"
#include "ui/lists/ViewControlOps.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListView>

using namespace viewcontrols;

// The ids come in the order genre, sub-genre, country; currentFilter and indexesOf both go by
// these positions.
std::array<int, 3> TView::chosenFilterIds() const {
    // Row 0 is the "all" row and no selection means no restriction: both give -1.
    const auto idOf = [](const QListView* list, const TFilterListModel& model) {
        const int row = selectedRow(list);
        return row > 0 && model.at(row) != nullptr ? model.at(row)->id : -1;
    };
    return {idOf(c_.genre, genres_), idOf(c_.subgenres, subGenres_),
            idOf(c_.countries, countries_)};
}

// The filter is built from the rows selected in the three filter lists at this moment, and the
// catalogue and favourites searches both use it. A caller that rebuilds a panel's list must first
// have that panel's rows selected, which is why restoreKeptChoice calls restoreFilters before each
// of the two searches.
StationFilter TView::currentFilter(const QString& t) const {
    const auto [genre, subGenre, country] = chosenFilterIds();
    return StationFilter(genre, subGenre, country, t);
}

// Returns false, with the list untouched, while switchercb is unset. When stations, genres or
// countries are empty it returns true without assigning new rows.
bool TView::FilterSearch(const QString& t) {
    if (!switchercb) {
        return false;
    }
    const TStationListModel::Batch batch(main_);
    hideStaticAllItem();
    hideSearchStaticItem();
    if (controller_.itemsChannel.empty() || controller_.itemsGenre.empty() ||
        controller_.itemsCountrie.empty()) {
        showNothingFound(MainPanel, false);
        return true;
    }
    const StationFilter filter = currentFilter(t);
    const auto& stations = controller_.itemsChannel;
    std::vector<TMainItem*> rows;
    // At most four fixed rows join the stations, so the six spare places cover them without a
    // second allocation.
    rows.reserve(stations.size() + 6);
    if (filter.restricts()) {
        const std::vector<QString>& names = foldedNames();
        // The index is shared: names[k] is the folded name of stations[k].
        for (std::size_t k = 0; k < stations.size(); ++k) {
            if (filter.passes(*stations[k], names[k])) {
                rows.push_back(stations[k].get());
            }
        }
        // The two framing rows are added only around a result, so that an empty vector still means
        // nothing was found further down.
        if (!rows.empty()) {
            rows.insert(rows.begin(), &itemSearchMainTop);
            rows.push_back(&itemSearchMainDown);
        }
    } else {
        // Recommended stations go directly under their header, one after the other, so they
        // end up in reverse catalogue order; all others keep the catalogue order.
        std::vector<TMainItem*> others;
        // With A and C recommended in a catalogue A, B, C, D the rows become itemRecomended, C, A,
        // itemRecomendedDown, itemAllRadio, B, D, itemAllRadioDown.
        rows.push_back(&itemRecomended);
        for (auto station = stations.rbegin(); station != stations.rend(); ++station) {
            if ((*station)->recomended == 1) {
                rows.push_back(station->get());
            }
        }
        rows.insert(rows.end(), {&itemRecomendedDown, &itemAllRadio});
        for (const auto& station : stations) {
            if (station->recomended != 1) {
                rows.push_back(station.get());
            }
        }
        rows.push_back(&itemAllRadioDown);
    }
    // Asked before the assignment, which moves the rows away. An unrestricted list holds at least
    // its four fixed rows, so it never counts as empty here.
    showNothingFound(MainPanel, rows.empty());
    main_.assign(std::move(rows));
    return true;
}

void TView::showNothingFound(Panel panel, bool nothingFound) {
    if (const QPointer<NothingFoundLine>& line = nothingFound_[panel]) {
        line->showFor(nothingFound);
    }
}

// Folded names are kept between searches, so that a new search text does not fold the whole
// catalogue again. Entry k belongs to station k, and the list is refilled when its size differs
// from the catalogue's.
const std::vector<QString>& TView::foldedNames() {
    const auto& stations = controller_.itemsChannel;
    if (foldedNames_.size() != stations.size()) {
        foldedNames_.clear();
        foldedNames_.reserve(stations.size());
        for (const auto& station : stations) {
            foldedNames_.push_back(SearchText::fold(station->name));
        }
    }
    return foldedNames_;
}

// The result tells whether the list was rebuilt; the borders are brought up to date in either
// case.
bool TView::FilterSearchfav(const QString& t) {
    bool filtered = false;
    if (switchercb && !controller_.itemsFavChannel.empty() && !controller_.itemsGenre.empty() &&
        !controller_.itemsCountrie.empty()) {
        const StationFilter filter = currentFilter(t);
        std::vector<TMainItem*> rows{&itemstatictop};
        // Each passing favourite goes to index 1 in turn: the newest is shown first.
        const auto& favourites = controller_.itemsFavChannel;
        for (auto favourite = favourites.rbegin(); favourite != favourites.rend(); ++favourite) {
            if (*favourite != nullptr && filter.passes(**favourite)) {
                rows.push_back(favourite->get());
            }
        }
        // Counted before the bottom row is added: a size of 1 means that only the top row is
        // there. An unrestricted list does not report a failed search.
        showNothingFound(FavouritesPanel, filter.restricts() && rows.size() == 1);
        rows.push_back(&itemstaticdowmf);
        const TStationListModel::Batch batch(fav_);
        fav_.assign(std::move(rows));
        filtered = true;
    } else {
        showNothingFound(FavouritesPanel, false);
    }
    // The two fixed rows alone make 2, so 3 is the first count with a station between them.
    fav_.count() >= 3 ? showBorderFav() : hideBorderFav();
    return filtered;
}

// Own stations are matched by name alone, so neither the chosen filters nor switchercb matter
// here. An empty list still gets its top and bottom rows.
bool TView::MySearch(const QString& t) {
    std::vector<TMainItem*> rows{&itemstatictopM};
    const auto& own = controller_.itemsMychannel;
    for (auto station = own.rbegin(); station != own.rend(); ++station) {
        if (*station != nullptr && SearchText::matches((*station)->name, t)) {
            rows.push_back(station->get());
        }
    }
    showNothingFound(MyPanel, !t.isEmpty() && rows.size() == 1);
    rows.push_back(&itemstaticdownM);
    {
        // The inner block ends the batch before the count is read below.
        const TStationListModel::Batch batch(my_);
        my_.assign(std::move(rows));
    }
    my_.count() >= 3 ? showBorderMY() : hideBorderMY();
    return true;
}

// Only the shown panel is searched. Each panel remembers its own text, and restoreKeptChoice
// searches with these texts again after a reload.
void TView::EditSerchChanged() {
    const QString text = c_.EditSerch != nullptr ? c_.EditSerch->text() : QString();
    switch (shownPanel()) {
        case MainPanel:
            searchM = text;
            FilterSearch(text);
            break;
        case FavouritesPanel:
            searchF = text;
            FilterSearchfav(text);
            break;
        case MyPanel:
            searchMI = text;
            MySearch(text);
            break;
    }
}

// A panel without a search text is skipped, which spares rebuilding its list. The searches get the
// empty text as an argument and do not read the remembered one, so it may be cleared before or
// after the call.
void TView::ClearSearch() {
    if (!searchM.isEmpty()) {
        searchM.clear();
        FilterSearch(QString());
    }
    if (!searchF.isEmpty()) {
        FilterSearchfav(QString());
        searchF.clear();
    }
    if (!searchMI.isEmpty()) {
        MySearch(QString());
        searchMI.clear();
    }
    if (c_.EditSerch != nullptr) {
        c_.EditSerch->clear();
    }
}

// Releasing the button drops the searches of all three panels, not just the shown one.
void TView::SearchButtonClick() {
    if (isPressed(c_.BtnShowSearchNew)) {
        setVisible(c_.staticsearchpanel, true);
        if (c_.EditSerch != nullptr) {
            c_.EditSerch->setFocus();
        }
    } else {
        setVisible(c_.staticsearchpanel, false);
        ClearSearch();
    }
}
