// The list side of the view controller: what the loader and the favourites operations call to
// fill, change and count the lists, and the border rows of the favourites and own-station lists.
#include "ui/lists/TView.h"

#include "catalogue/TMychannel.h"
#include "catalogue/Tchannel.h"
#include "ui/lists/StationNameModel.h"

#include <QListView>

// Only the three station lists have a TStationListModel; the filter lists and the alarm list give
// null, so a caller that can be handed one of those has to test the result.
TStationListModel* TView::modelOf(List list) {
    switch (list) {
        case List::Main:
            return &main_;
        case List::Favourites:
            return &fav_;
        case List::My:
            return &my_;
        default:
            return nullptr;
    }
}

// Goes by the row's own item_type and does not check that the list really holds the row. The row
// itself must not be null.
TStationListModel* TView::listOf(const TMainItem* row) {
    switch (row->item_type) {
        case pmain:
            return &main_;
        case pfavorites:
            return &fav_;
        case pmy:
            return &my_;
        default:
            return nullptr;
    }
}

void TView::beginUpdate(List list) {
    switch (list) {
        case List::Genre:
            genres_.beginBatch();
            break;
        case List::SubGenre:
            subGenres_.beginBatch();
            break;
        case List::Country:
            countries_.beginBatch();
            break;
        case List::Alarm:
            if (SelectRadio_ != nullptr) {
                SelectRadio_->beginBatch();
            }
            break;
        default:
            // The cases above have taken out the lists without a station model, so modelOf's
            // result is used here without a null test.
            modelOf(list)->beginBatch();
    }
}

// Closes the batch that beginUpdate opened for the same list, so the two calls have to come in
// pairs.
void TView::endUpdate(List list) {
    switch (list) {
        case List::Genre:
            genres_.endBatch();
            break;
        case List::SubGenre:
            subGenres_.endBatch();
            break;
        case List::Country:
            countries_.endBatch();
            break;
        case List::Alarm:
            if (SelectRadio_ != nullptr) {
                SelectRadio_->endBatch();
            }
            break;
        default:
            modelOf(list)->endBatch();
            // The border rows stay as they were at the ends of the lists, whatever the batch did.
            setBorders(c_.ListFavorit, fav_, favBordersShown_);
            setBorders(c_.ListMy, my_, myBordersShown_);
    }
}

// Emptying leaves the fixed rows in place: favourites and own stations keep their two border rows,
// and each filter list keeps its "all" row at index 0. Only the main and alarm lists end up with
// no rows.
void TView::clearList(List list) {
    switch (list) {
        case List::Main:
            main_.clear();
            foldedNames_.clear();
            break;
        case List::Favourites:
            fav_.assign({&itemstatictop, &itemstaticdowmf});
            break;
        case List::My:
            my_.assign({&itemstatictopM, &itemstaticdownM});
            break;
        case List::Genre:
            genres_.assign({allgenres.get()});
            break;
        case List::SubGenre:
            // fillSubGenres rebuilds the list from these rows when no genre narrows it, so leaving
            // them here would bring the old sub-genres back.
            handedSubGenres_.clear();
            subGenres_.assign({allsubgenre.get()});
            break;
        case List::Country:
            countries_.assign({allcountrys.get()});
            break;
        case List::Alarm:
            if (SelectRadio_ != nullptr) {
                SelectRadio_->clear();
            }
            break;
    }
    if (list == List::Genre || list == List::SubGenre || list == List::Country) {
        showFilterLabels();  // a label must not name a row the list no longer has chosen
    }
    setBorders(c_.ListFavorit, fav_, favBordersShown_);
    setBorders(c_.ListMy, my_, myBordersShown_);
}

// Puts the four fixed rows at indexes 0 to 3 in this order. It has to run before AddMain, which
// finds its insertion places by looking for two of them.
void TView::addStaticAllItem() {
    foldedNames_.clear();  // a load begins: the stations change
    int index = 0;
    for (TMainItem* row :
         {&itemRecomended, &itemRecomendedDown, &itemAllRadio, &itemAllRadioDown}) {
        main_.insert(index++, row);
    }
}

// Takes out only the fixed rows; the stations between them stay in their order.
void TView::hideStaticAllItem() {
    for (TMainItem* row :
         {&itemRecomended, &itemRecomendedDown, &itemAllRadio, &itemAllRadioDown}) {
        main_.remove(row);
    }
}

// Frames whatever the list holds at the time of the call: a row appended later would land below
// the closing line.
void TView::addSearchStaticItem() {
    main_.insert(0, &itemSearchMainTop);
    main_.append(&itemSearchMainDown);
}

void TView::hideSearchStaticItem() {
    main_.remove(&itemSearchMainTop);
    main_.remove(&itemSearchMainDown);
}

// A recommended station goes directly under its heading, so the last one added stands first; other
// stations keep the order they arrive in. With just the four fixed rows, a recommended station
// lands at 1 and moves the closing line from 3 to 4; an ordinary one then lands at 4 and moves it
// to 5. Without a closing line the row goes to the end.
void TView::AddMain(Tchannel* row) {
    if (row->recomended == 1) {
        main_.insert(main_.indexOf(&itemRecomended) + 1, row);
    } else {
        // The closing line is the last row while the list is filled, so search from the end.
        const int closing = main_.lastIndexOf(&itemAllRadioDown);
        main_.insert(closing < 0 ? main_.count() : closing, row);
    }
}

// Index 1 is just below the top border row, which clearList has to have put there first; the
// newest station comes first.
void TView::AddMy(TMychannel* row) {
    my_.insert(1, row);
}
void TView::AddGenre(TMainFilter* row) {
    genres_.append(row);
}
void TView::AddSubGenre(TMainFilter* row) {
    // Kept a second time because fillSubGenres overwrites subGenres_ whenever a genre is chosen,
    // and the full set is needed again for the "all" genre.
    handedSubGenres_.push_back(row);
    subGenres_.append(row);
}
void TView::AddCountry(TMainFilter* row) {
    countries_.append(row);
}

void TView::addAlarmEntry(const QString& name) {
    if (SelectRadio_ != nullptr) {
        SelectRadio_->append(name);
    }
}

// Inserting at 1 keeps the top border at row 0, where setBorders expects it.
void TView::insertFavourite(Tchannel* copy) {
    fav_.insert(1, copy);
}

// Does nothing for a filter list or the alarm list, as modelOf gives null for them.
void TView::removeFromList(List list, TMainItem* row) {
    if (TStationListModel* model = modelOf(list)) {
        model->remove(row);
    }
}

void TView::refreshRow(TMainItem* row) {
    if (TStationListModel* model = listOf(row)) {
        model->refresh(row);
    }
}

void TView::logosArrived() {
    // Only the rows in view are drawn again; the others read the cache when they come into view.
    for (QListView* list : {c_.MainList, c_.ListFavorit}) {
        if (list != nullptr) {
            // The rows are painted on the viewport, so the update has to go there and not to the
            // list widget itself.
            list->viewport()->update();
        }
    }
}

// Counts fixed and hidden rows too: favourites without a single station give 2, not 0.
int TView::rowCount(List list) const {
    switch (list) {
        case List::Main:
            return main_.count();
        case List::Favourites:
            return fav_.count();
        case List::My:
            return my_.count();
        case List::Genre:
            return genres_.count();
        case List::SubGenre:
            return subGenres_.count();
        case List::Country:
            return countries_.count();
        case List::Alarm:
            return SelectRadio_ != nullptr ? SelectRadio_->count() : 0;
    }
    return 0;
}

void TView::TwoClick(TMainItem* row) {
    actions_.TwoClick(row);
}

// Finds the border rows by position alone, so they must be the first and last rows of the model:
// with five stations the count is 7, and rows 0 and 6 are switched. An empty model is left alone,
// as its last index would be -1.
void TView::setBorders(QListView* view, const TStationListModel& model, bool shown) {
    if (view == nullptr || model.count() == 0) {
        return;
    }
    view->setRowHidden(0, !shown);
    view->setRowHidden(model.count() - 1, !shown);
}

// The assignment in the argument also records the state, even when the view is missing, so that
// endUpdate and clearList can apply it again after the rows have changed.
void TView::showBorderFav() {
    setBorders(c_.ListFavorit, fav_, favBordersShown_ = true);
}
void TView::hideBorderFav() {
    setBorders(c_.ListFavorit, fav_, favBordersShown_ = false);
}
void TView::showBorderMY() {
    setBorders(c_.ListMy, my_, myBordersShown_ = true);
}
// Own stations have a flag of their own, so hiding these borders leaves those of the favourites as
// they are.
void TView::hideBorderMY() {
    setBorders(c_.ListMy, my_, myBordersShown_ = false);
}
