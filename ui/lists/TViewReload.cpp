// A catalogue reload that keeps the listener's choice (the language switch): the station playing
// and the filters of both panels, noted by their ids before the reload and found again in the
// new lists. Row indexes would not do: the new language's names sort differently.
#include "ui/lists/TView.h"

#include "catalogue/RowState.h"
#include "catalogue/TController.h"
#include "catalogue/TMychannel.h"
#include "catalogue/Tchannel.h"
#include "ui/lists/ViewControlOps.h"

#include <utility>

using namespace viewcontrols;

namespace {

// The row of the list holding the filter `id`; 0 (the "all" row) when it is gone or none was set.
int rowOfId(const TFilterListModel& model, int id) {
    for (int row = 1; id > 0 && row < model.count(); ++row) {
        if (model.at(row) != nullptr && model.at(row)->id == id) {
            return row;
        }
    }
    return 0;
}

template <typename Row, typename Same>
TMainItem* findRow(const std::vector<std::unique_ptr<Row>>& rows, Same same) {
    for (const auto& row : rows) {
        if (row != nullptr && same(*row)) {
            return row.get();
        }
    }
    return nullptr;
}

}  // namespace

void TView::keepAcrossReload() {
    KeptChoice kept;
    if (rows().played != nullptr) {
        kept.played = true;
        kept.kind = rows().played->item_type;
        kept.id = rows().played->id;
        kept.idmy = rows().played->idmy;
        kept.marked = rows().played->Played;
    }
    kept.catalogueFilters = filterIdsAt(indexgenchan, indexsubchan, indexcouchan);
    kept.favouriteFilters = filterIdsAt(indexgenfav, indexsubfav, indexcoufav);
    restoreShownPanelFilters();
    kept_ = kept;
}

std::array<int, 3> TView::filterIdsAt(int genreIndex, int subIndex, int countryIndex) {
    restoreFilters(genreIndex, subIndex, countryIndex);
    return chosenFilterIds();
}

void TView::restoreShownPanelFilters() {
    if (shownPanel() == FavouritesPanel) {
        restoreFilters(indexgenfav, indexsubfav, indexcoufav);
    } else {
        restoreFilters(indexgenchan, indexsubchan, indexcouchan);
    }
}

// The sub-genre rows depend on the genre: its list is filled for the genre before the sub-genre
// is looked for.
void TView::indexesOf(const std::array<int, 3>& ids, std::array<int*, 3> indexes) {
    *indexes[0] = rowOfId(genres_, ids[0]);
    restoreFilters(*indexes[0], 0, 0);
    *indexes[1] = rowOfId(subGenres_, ids[1]);
    *indexes[2] = rowOfId(countries_, ids[2]);
}

TMainItem* TView::keptStation(const KeptChoice& kept) const {
    if (!kept.played) {
        return nullptr;
    }
    const auto sameStation = [&](const TMainItem& row) { return row.id == kept.id; };
    switch (kept.kind) {
        case pmain:
            return findRow(controller_.itemsChannel, sameStation);
        case pfavorites:
            return findRow(controller_.itemsFavChannel, sameStation);
        case pmy:
            return findRow(controller_.itemsMychannel,
                           [&](const TMainItem& row) { return row.idmy == kept.idmy; });
        default:
            return nullptr;
    }
}

void TView::restoreKeptChoice() {
    const KeptChoice kept = *kept_;
    kept_.reset();
    indexesOf(kept.catalogueFilters, {&indexgenchan, &indexsubchan, &indexcouchan});
    indexesOf(kept.favouriteFilters, {&indexgenfav, &indexsubfav, &indexcoufav});
    const std::array<std::pair<const char*, int>, 6> remembered{{{"idgm", indexgenchan},
                                                                 {"idsgm", indexsubchan},
                                                                 {"idcm", indexcouchan},
                                                                 {"idgf", indexgenfav},
                                                                 {"idsgf", indexsubfav},
                                                                 {"idcf", indexcoufav}}};
    for (const auto& [key, row] : remembered) {
        rememberFilterRow(key, row);
    }
    restoreFilters(indexgenchan, indexsubchan, indexcouchan);
    FilterSearch(searchM);
    restoreFilters(indexgenfav, indexsubfav, indexcoufav);
    FilterSearchfav(searchF);
    MySearch(searchMI);
    restoreShownPanelFilters();
    TMainItem* station = keptStation(kept);
    if (station != nullptr) {
        rows().played = station;
        actions_.setPlayMarks(station, kept.marked);
    }
    Q_EMIT keptChoiceRestored();
    // Heard once: it may set the next reload's hook.
    if (const auto heard = std::exchange(reloadKept, nullptr)) {
        heard(station != nullptr || !kept.played);
    }
}
