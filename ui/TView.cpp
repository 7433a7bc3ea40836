/*
 * Connects the widgets of a radio station browser with the data held by the controller and with
 * playback. Three station lists (catalogue, favourites, own stations) and three filter lists are
 * models of plain pointers: the controller owns the stations and filters, while this object owns
 * the separator, border and "all" rows, so a row must leave its model before it is destroyed. A
 * filter choice or typed text leads to a StationFilter, a new vector of rows and one assign inside
 * a batch. The flag switchercb holds that path back while remembered choices are put into the
 * filter lists, which the catalogue and the favourites share. bind must come before anything
 * visible happens, and controls left null are skipped.
 */
#include "ui/TView.h"

#include "app/TMyLang.h"
#include "app/TRConfig.h"
#include "catalogue/RowState.h"
#include "catalogue/TController.h"
#include "playback/TMultimedia.h"
#include "ui/StationFilter.h"
#include "ui/TRowDelegate.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QTimer>

#include <simdjson.h>

#include <chrono>

// Cleared by the destructor only if it still points at the object being destroyed, so a newer view
// registered here survives the end of an older one.
TView* View = nullptr;

namespace {

// These names do double duty: they choose the look of a row, and isSeparator compares a row's
// style with them. A station given one of these styles would be skipped by Next and Previous.
const QString kHeaderStyle = QStringLiteral("itemstaticradio");
const QString kLineStyle = QStringLiteral("itemstaticradiodown");
const QString kTopLineStyle = QStringLiteral("itemstatictopS");

// Filter rows are created from a JSON element, so the "all" row is parsed from a literal. The
// element refers to memory of the local parser and must not be kept after the return. The name
// stays empty until setTexts fills it in; currentFilter never reads the id of row 0.
std::unique_ptr<TMainFilter> makeAllRow() {
    simdjson::dom::parser parser;
    const simdjson::dom::element row = parser.parse(R"({"id": 0, "name": ""})"_padded);
    return TMainFilter::Create(row, QStringLiteral("itemfilters"));
}

// Returns -1 for a missing view, a view without a model and an empty selection alike. Callers must
// tell that apart from 0, which is the "all" row in the filter lists.
int selectedRow(const QListView* view) {
    if (view == nullptr || view->selectionModel() == nullptr) {
        return -1;
    }
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

// Selects a row; an index outside the list leaves the selection as it is.
void selectRow(QListView* view, int row) {
    if (view == nullptr || view->model() == nullptr || row < 0 ||
        row >= view->model()->rowCount()) {
        return;
    }
    // Moves the selection without emitting clicked, so choosing a row from code does not run
    // FilterClick.
    view->setCurrentIndex(view->model()->index(row, 0));
}

// A template so that it accepts a pointer to any widget class; null is ignored because controls
// are optional.
template <typename Widget>
void setVisible(Widget* widget, bool visible) {
    if (widget != nullptr) {
        widget->setVisible(visible);
    }
}

template <typename Widget>
void setEnabled(Widget* widget, bool enabled) {
    if (widget != nullptr) {
        widget->setEnabled(enabled);
    }
}

// Presses or releases a stay-pressed button without running its handler.
void setPressed(QAbstractButton* button, bool pressed) {
    if (button != nullptr) {
        const QSignalBlocker quiet(button);
        button->setChecked(pressed);
    }
}

// Finer than milliseconds, so that quick presses of Next do not repeat one choice.
std::mt19937::result_type clockSeed() {
    // Where the cast narrows the tick count it drops the high bits and keeps the low ones, which
    // change fastest.
    return static_cast<std::mt19937::result_type>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

bool isPressed(const QAbstractButton* button) {
    return button != nullptr && button->isChecked();
}

// A station list that is a page of a stacked panel is shown only while its page is the current
// one; the stack shows it when its page comes up.
void showList(QListView* list, bool visible) {
    if (list == nullptr) {
        return;
    }
    const auto* stack = qobject_cast<QStackedWidget*>(list->parentWidget());
    // Hiding is done at once, but showing is skipped for a page that is not current: an explicit
    // show would bring it up together with the page the stack has chosen.
    if (!visible || stack == nullptr || stack->currentWidget() == list) {
        list->setVisible(visible);
    }
}

// Keeps switchercb false while the filter lists are set, and true again however that ends.
class SwitchingFilters {
public:
    // The destructor sets true rather than the earlier value, so two of these must not be nested
    // on one flag: the inner one would end the quiet period too early.
    explicit SwitchingFilters(bool& flag) : flag_(flag) { flag_ = false; }
    ~SwitchingFilters() { flag_ = true; }
    SwitchingFilters(const SwitchingFilters&) = delete;
    SwitchingFilters& operator=(const SwitchingFilters&) = delete;

private:
    bool& flag_;
};

// Pairs beginBatch with endBatch on every way out, including the early return in FilterSearch and
// exceptions. It has to be a named variable, since an unnamed temporary would close the batch on
// the same line.
template <typename Model>
class Batch {
public:
    explicit Batch(Model& model) : model_(model) { model_.beginBatch(); }
    ~Batch() { model_.endBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    Model& model_;
};

}  // namespace

TView::TView(TController* controller)
    : itemRecomended(kHeaderStyle, pmain),
      itemRecomendedDown(kLineStyle, pmain),
      itemAllRadio(kHeaderStyle, pmain),
      itemAllRadioDown(kLineStyle, pmain),
      itemSearchMainTop(kTopLineStyle, pmain),
      itemSearchMainDown(kLineStyle, pmain),
      itemstatictop(kTopLineStyle, pfavorites),
      itemstaticdowmf(kLineStyle, pfavorites),
      itemstatictopM(kTopLineStyle, pmy),
      itemstaticdownM(kLineStyle, pmy),
      allgenres(makeAllRow()),
      allsubgenre(makeAllRow()),
      allcountrys(makeAllRow()),
      controller_(controller),
      actions_(controller),
      random_(clockSeed()) {
    for (TMainItem* header : {&itemRecomended, &itemAllRadio}) {
        header->height = 28;
    }
    // The thin lines are 4 high against 28 for the headers. A new separator row needs its height
    // set here as well.
    for (TMainItem* line :
         {&itemRecomendedDown, &itemAllRadioDown, &itemSearchMainTop, &itemSearchMainDown,
          &itemstatictop, &itemstaticdowmf, &itemstatictopM, &itemstaticdownM}) {
        line->height = 4;
    }
    // Both delegates must exist before setStyleBook or bindList is called, as those use them
    // without a null check.
    stationDelegate_ = std::make_unique<TRowDelegate>(actions_, nullptr);
    filterDelegate_ = std::make_unique<TRowDelegate>(actions_, nullptr);
    // Margins are registered by the address of the row, which works because these rows are members
    // and keep their address for the life of the view. The order is left, top, right, bottom, so
    // this gives 4 above the row.
    for (const TMainItem* spaced : {&itemRecomended, &itemAllRadio, &itemSearchMainTop}) {
        stationDelegate_->setRowMargins(spaced, QMargins(0, 4, 0, 0));
    }
    stationDelegate_->setRowMargins(&itemSearchMainDown, QMargins(0, 0, 0, 2));

    actions_.hooks.play = [this](TMainItem* row) { Play(row); };
    actions_.hooks.refresh = [this](TMainItem* row) { refreshRow(row); };
    // Both hooks dereference the controller, so without one they stay unset.
    if (controller_ != nullptr) {
        actions_.hooks.addfavorites = [this](Tchannel* row) {
            controller_->addfavorites(*row, true);
        };
        actions_.hooks.delfavorites = [this](Tchannel* row) { controller_->delfavorites(*row); };
    }
    // From here on the favourites and own lists have a border row first and last, and each filter
    // list has its "all" row at index 0. Inserting at index 1 and reading row 0 as "no
    // restriction" both depend on this.
    fav_.assign({&itemstatictop, &itemstaticdowmf});
    my_.assign({&itemstatictopM, &itemstaticdownM});
    genres_.append(allgenres.get());
    subGenres_.append(allsubgenre.get());
    countries_.append(allcountrys.get());
    readPanelFlags();
    setTexts();
    // The registered callback can outlive this object. QPointer becomes null when the view is
    // destroyed, so a later language change then does nothing.
    if (MyLang != nullptr) {
        MyLang->addform([view = QPointer<TView>(this)] {
            if (view) {
                view->setTexts();
            }
        });
    }
}

TView::~TView() {
    if (View == this) {
        View = nullptr;
    }
}

void TView::readPanelFlags() {
    if (RConfig == nullptr) {
        return;
    }
    for (std::size_t k = 0; k < bmen.size(); ++k) {
        // Keys count from 1 while the array counts from 0: bmen[0] is read from "bmen1" and
        // bmen[3] from "bmen4". The present value is passed as the default, so a missing key
        // changes nothing.
        bmen[k] = RConfig->ReadInteger(QStringLiteral("bmen%1").arg(k + 1), bmen[k]);
    }
}

void TView::setTexts() {
    if (MyLang == nullptr) {
        return;
    }
    itemRecomended.name = MyLang->gs(QStringLiteral("main_recomended"));
    itemAllRadio.name = MyLang->gs(QStringLiteral("main_all_channel"));
    allgenres->name = MyLang->gs(QStringLiteral("mall_genres"));
    allsubgenre->name = MyLang->gs(QStringLiteral("mall_subgenres"));
    allcountrys->name = MyLang->gs(QStringLiteral("mall_countries"));
    // The names were changed directly in the row objects, which the models cannot notice, so they
    // are told to refresh.
    main_.refreshAll();
    genres_.refreshAll();
    subGenres_.refreshAll();
    countries_.refreshAll();
}

void TView::setStyleBook(const StyleBook* book) {
    stationDelegate_->setStyleBook(book);
    filterDelegate_->setStyleBook(book);
}

void TView::bind(const TViewControls& controls) {
    c_ = controls;
    bindList(c_.MainList, main_, true);
    bindList(c_.ListFavorit, fav_, true);
    bindList(c_.ListMy, my_, true);
    bindList(c_.genre, genres_, false);
    bindList(c_.subgenres, subGenres_, false);
    bindList(c_.countries, countries_, false);
    // The clicked signal comes from the user's mouse only, so selections made by restoreFilters do
    // not come back through FilterClick.
    for (QListView* filterList : {c_.genre, c_.subgenres, c_.countries}) {
        if (filterList != nullptr) {
            connect(filterList, &QListView::clicked, this,
                    [this, filterList] { FilterClick(filterList); });
        }
    }
    if (c_.ListFavorit != nullptr) {
        c_.ListFavorit->setDragEnabled(true);
    }
    bindTitleFade();
    // Has to follow bindList: QListView remembers hidden rows as indexes of its current model, so
    // the model must be set first.
    setBorders(c_.ListFavorit, fav_, favBordersShown_);
    setBorders(c_.ListMy, my_, myBordersShown_);
}

void TView::bindList(QListView* view, QAbstractItemModel& model, bool stations) {
    if (view == nullptr) {
        return;
    }
    // The view takes ownership of neither the model nor the delegate; both stay with this object,
    // and one delegate serves several views.
    view->setModel(&model);
    view->setItemDelegate(stations ? stationDelegate_.get() : filterDelegate_.get());
    // Without tracking, the view gets mouse moves only while a button is held down, and rows could
    // not react to hovering.
    view->setMouseTracking(true);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Station rows carry their own selection mark (one row in all three lists); filter lists
    // use the view's selection as the chosen filter.
    view->setSelectionMode(stations ? QAbstractItemView::NoSelection
                                    : QAbstractItemView::SingleSelection);
}

void TView::bindTitleFade() {
    const std::array<std::pair<QLabel*, QPointer<QPropertyAnimation>*>, 2> titles{
        {{c_.labelTitle, &optitle}, {c_.labelTitle2, &optitle2}}};
    for (const auto& [label, animation] : titles) {
        if (label == nullptr) {
            continue;
        }
        // The label owns the effect and the effect owns the animation, so all go together with the
        // label. The QPointer then turns null and fade skips it. Binding the same label again
        // replaces the effect and with it the old animation.
        auto* effect = new QGraphicsOpacityEffect(label);
        label->setGraphicsEffect(effect);
        *animation = new QPropertyAnimation(effect, "opacity", effect);
        (*animation)->setDuration(500);
    }
}

// ---- What the loader and the favourites operations call -----------------------------------------

TStationListModel* TView::modelOf(List list) {
    // Only the three station lists have a model of this type; the filter lists and the alarm list
    // give null, which callers other than the batch methods check for.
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

TStationListModel* TView::listOf(const TMainItem* row) {
    // The list is derived from the row's own type, not by searching the models, so a result does
    // not prove that the row is currently in that list. The row must not be null.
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

// Each call needs a matching endUpdate with the same list. Code that can leave early is better
// served by Batch.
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
            // The alarm list is a widget that holds its own items, so there is no model to batch;
            // painting is suspended instead.
            if (SelectRadio_ != nullptr) {
                SelectRadio_->setUpdatesEnabled(false);
            }
            break;
        default:
            // Only Main, Favourites and My get here, and modelOf is not null for them. A new list
            // value without a station model needs its own case here and in endUpdate.
            modelOf(list)->beginBatch();
    }
}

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
                SelectRadio_->setUpdatesEnabled(true);
            }
            break;
        default:
            modelOf(list)->endBatch();
            // A reset forgets which rows the view hides.
            setBorders(c_.ListFavorit, fav_, favBordersShown_);
            setBorders(c_.ListMy, my_, myBordersShown_);
    }
}

void TView::clearList(List list) {
    switch (list) {
        case List::Main:
            // The main list is emptied completely, separators included; addStaticAllItem puts them
            // back when a load begins. The lower-case names go too, because they belong to the old
            // stations.
            main_.clear();
            lowerNames_.clear();
            break;
        case List::Favourites:
            // Clearing keeps the two border rows, as insertFavourite puts its row at index 1,
            // between them.
            fav_.assign({&itemstatictop, &itemstaticdowmf});
            break;
        case List::My:
            my_.assign({&itemstatictopM, &itemstaticdownM});
            break;
        case List::Genre:
            genres_.assign({allgenres.get()});
            break;
        case List::SubGenre:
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
    // Replacing the rows can lose the hidden state of the borders, so it is applied again from the
    // stored flags.
    setBorders(c_.ListFavorit, fav_, favBordersShown_);
    setBorders(c_.ListMy, my_, myBordersShown_);
}

// Leaves header, line, header, line at indexes 0 to 3. AddMain then fills the gap after the first
// header and the gap before the last line.
void TView::addStaticAllItem() {
    lowerNames_.clear();  // a load begins: the stations change
    int index = 0;
    for (TMainItem* row :
         {&itemRecomended, &itemRecomendedDown, &itemAllRadio, &itemAllRadioDown}) {
        main_.insert(index++, row);
    }
}

void TView::hideStaticAllItem() {
    for (TMainItem* row :
         {&itemRecomended, &itemRecomendedDown, &itemAllRadio, &itemAllRadioDown}) {
        main_.remove(row);
    }
}

// Frames whatever the list holds at this moment, so it belongs after the stations have been added.
void TView::addSearchStaticItem() {
    main_.insert(0, &itemSearchMainTop);
    main_.append(&itemSearchMainDown);
}

void TView::hideSearchStaticItem() {
    main_.remove(&itemSearchMainTop);
    main_.remove(&itemSearchMainDown);
}

void TView::AddMain(Tchannel* row) {
    if (row->recomended == 1) {
        // Each recommended station goes directly under the header, pushing earlier ones down:
        // adding A and then B gives header, B, A. FilterSearch builds the same order.
        main_.insert(main_.indexOf(&itemRecomended) + 1, row);
    } else {
        // The closing line is the last row while the list is filled, so search from the end.
        const int closing = main_.lastIndexOf(&itemAllRadioDown);
        // Stations go in front of the closing line and so keep the order in which they arrive. If
        // that line is absent the row goes to the end.
        main_.insert(closing < 0 ? main_.count() : closing, row);
    }
}

void TView::AddMy(TMychannel* row) {
    // Index 1 is just below the top border, so the row added last is shown first, as in MySearch.
    my_.insert(1, row);
}
void TView::AddGenre(TMainFilter* row) {
    genres_.append(row);
}
void TView::AddSubGenre(TMainFilter* row) {
    subGenres_.append(row);
}
void TView::AddCountry(TMainFilter* row) {
    countries_.append(row);
}

void TView::addAlarmEntry(const QString& name) {
    if (SelectRadio_ != nullptr) {
        SelectRadio_->addItem(name);
    }
}

void TView::insertFavourite(Tchannel* copy) {
    fav_.insert(1, copy);
}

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

// Counts every row of the model, not just stations: favourites without any station give 2, and a
// filter list holding only its "all" row gives 1.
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

// ---- Border rows
// ---------------------------------------------------------------------------------

void TView::setBorders(QListView* view, const TStationListModel& model, bool shown) {
    if (view == nullptr || model.count() == 0) {
        return;
    }
    // Relies on the borders being the first and last rows. Rows are hidden in the view only, so
    // the model's indexes and counts stay the same either way.
    view->setRowHidden(0, !shown);
    view->setRowHidden(model.count() - 1, !shown);
}

void TView::showBorderFav() {
    // The assignment inside the argument stores the flag and passes it on in one go. The stored
    // value lets endUpdate, clearList and bind apply the state again later.
    setBorders(c_.ListFavorit, fav_, favBordersShown_ = true);
}
void TView::hideBorderFav() {
    setBorders(c_.ListFavorit, fav_, favBordersShown_ = false);
}
void TView::showBorderMY() {
    setBorders(c_.ListMy, my_, myBordersShown_ = true);
}
void TView::hideBorderMY() {
    setBorders(c_.ListMy, my_, myBordersShown_ = false);
}

// ---- Panels
// --------------------------------------------------------------------------------------

TView::Panel TView::shownPanel() const {
    if (isPressed(c_.BtnShowFavorites)) {
        return FavouritesPanel;
    }
    // The main panel is the fallback, also when no panel button exists or none is pressed.
    return isPressed(c_.BtnShowMy) ? MyPanel : MainPanel;
}

QAbstractButton* TView::panelButton(Panel panel) const {
    // The order must match the numeric values of Panel, which serve as an index here, for the
    // saved names and for the remembered search texts, and as the page number of ClientPanel.
    const std::array<QAbstractButton*, 3> buttons{c_.BtnShowMain, c_.BtnShowFavorites,
                                                  c_.BtnShowMy};
    return buttons[panel];
}

void TView::openPanelBar(int page, int height, bool clearFavouritesShown) {
    setPressed(c_.btnShowDopcfg, true);
    if (c_.cfgpanelPages != nullptr) {
        c_.cfgpanelPages->setCurrentIndex(page);
    }
    setVisible(c_.btnclearfav, clearFavouritesShown);
    if (c_.cfgpanel != nullptr) {
        c_.cfgpanel->setFixedHeight(height);
        c_.cfgpanel->show();
    }
}

void TView::SwitchMainPanels(QAbstractButton* button) {
    static const std::array<QString, 3> names{QStringLiteral("BtnShowMain"),
                                              QStringLiteral("BtnShowFavorites"),
                                              QStringLiteral("BtnShowMy")};
    Panel panel = MainPanel;
    // A null or unknown button matches nothing and leaves the main panel chosen.
    for (Panel candidate : {MainPanel, FavouritesPanel, MyPanel}) {
        if (button != nullptr && button == panelButton(candidate)) {
            panel = candidate;
        }
    }
    // Must come before SwitchSearchPanels, which finds the panel's remembered text through
    // shownPanel, and that reads the buttons.
    setPressed(button, true);
    SwitchSearchPanels();
    // News and extra bar are first hidden for every panel; the case below then shows only what its
    // panel needs. A flag of 1 in bmen means that the user left the bar open there.
    setVisible(c_.bgNews, false);
    setPressed(c_.btnShowDopcfg, false);
    setVisible(c_.cfgpanel, false);
    if (RConfig != nullptr) {
        RConfig->WriteString(QStringLiteral("saveStateoPanel"), names[panel]);
    }
    if (c_.ClientPanel != nullptr) {
        c_.ClientPanel->setCurrentIndex(panel);
    }
    switch (panel) {
        case MainPanel:
            // The catalogue is the only panel with news, and only until the user has closed it.
            setVisible(c_.bgNews, !newsClosed());
            if (bmen[0] == 1) {
                openPanelBar(0, 50, false);
            }
            switchchan();
            break;
        case FavouritesPanel:
            if (bmen[1] == 1) {
                openPanelBar(0, 85, true);
            }
            switchfav();
            break;
        case MyPanel:
            // The own-stations panel keeps its flag at index 3, not at its panel number 2;
            // PanelBarClick makes the same jump. No filters are restored here, as MySearch uses
            // only text.
            if (bmen[3] == 1) {
                openPanelBar(1, 200, false);
            }
            break;
    }
}

void TView::PanelBarClick() {
    const Panel panel = shownPanel();
    // A reference, so the assignments below change the stored flag itself.
    int& flag = bmen[panel == MyPanel ? 3 : static_cast<std::size_t>(panel)];
    if (isPressed(c_.btnShowDopcfg)) {
        flag = 1;
        // The flag is set first because this call releases the button and hides the bar, then
        // opens it again only if the flag is 1. Going this way keeps page and height per panel in
        // one place.
        SwitchMainPanels(panelButton(panel));
    } else {
        flag = 0;
        setVisible(c_.cfgpanel, false);
    }
}

void TView::SwitchSearchPanels() {
    if (!isPressed(c_.BtnShowSearchNew)) {
        setVisible(c_.staticsearchpanel, false);
        return;
    }
    setVisible(c_.staticsearchpanel, true);
    if (c_.EditSerch != nullptr) {
        // Each panel keeps its own search text, in the order of Panel, so switching back brings up
        // what was typed there.
        const std::array<const QString*, 3> remembered{&searchM, &searchF, &searchMI};
        c_.EditSerch->setText(*remembered[shownPanel()]);  // setText does not filter
    }
}

// ---- Filter lists
// ---------------------------------------------------------------------------------

void TView::firststartfilters() {
    if (RConfig == nullptr) {
        return;
    }
    // A missing key gives 0, the "all" row. These indexes have to be read before the first
    // switchchan or switchfav, or the remembered choice is not restored.
    const auto read = [](const char* key) { return RConfig->ReadInteger(QLatin1String(key), 0); };
    indexgenchan = read("idgm");
    indexsubchan = read("idsgm");
    indexcouchan = read("idcm");
    indexgenfav = read("idgf");
    indexsubfav = read("idsgf");
    indexcoufav = read("idcf");
}

void TView::fillSubGenres(const TMainFilter* genre) {
    const Batch batch(subGenres_);
    // The "all" row stays at index 0, so remembered sub-genre indexes start at 1 for real entries.
    // A null genre means every sub-genre of the catalogue, while a given genre contributes only
    // its own.
    std::vector<TMainFilter*> rows{allsubgenre.get()};
    if (genre != nullptr) {
        rows.insert(rows.end(), genre->items_subfilters.begin(), genre->items_subfilters.end());
    } else if (controller_ != nullptr) {
        for (const auto& subGenre : controller_->itemsSubGenre) {
            rows.push_back(subGenre.get());
        }
    }
    subGenres_.assign(std::move(rows));
}

void TView::restoreFilters(int genreIndex, int subIndex, int countryIndex) {
    // While this object lives, FilterSearch and FilterSearchfav do not rebuild anything, so
    // half-restored choices cannot reach the station lists.
    const SwitchingFilters switching(switchercb);
    if (genreIndex != 0) {
        selectRow(c_.genre, genreIndex);
        // With no genre chosen the "all" row stands in: it has no sub-genres of its own.
        const TMainFilter* chosen = genres_.at(selectedRow(c_.genre));
        fillSubGenres(chosen != nullptr ? chosen : allgenres.get());
    } else {
        fillSubGenres(nullptr);
    }
    selectRow(c_.genre, genreIndex);
    // The index counts within the list just filled for the chosen genre, so filling must come
    // first. With 5 sub-genres the list has 6 rows: index 5 picks the last one, and 6 is out of
    // range and ignored.
    selectRow(c_.subgenres, subIndex);
    selectRow(c_.countries, countryIndex);
    showFilterLabels();
}

void TView::switchchan() {
    try {
        restoreFilters(indexgenchan, indexsubchan, indexcouchan);
    } catch (const std::exception&) {
        // A failure to restore the remembered choice leaves the lists as they are.
    }
}

void TView::switchfav() {
    restoreFilters(indexgenfav, indexsubfav, indexcoufav);
    // On the first visit the favourites are filtered once by the restored choice. This has to wait
    // until restoreFilters has returned, because switchercb is false inside it and the filtering
    // would be skipped.
    if (favFirstShow) {
        favFirstShow = false;
        FilterSearchfav(QString());
    }
}

void TView::showFilterLabels() {
    const std::array<std::pair<QListView*, QLabel*>, 3> pairs{
        {{c_.genre, c_.fgenres}, {c_.subgenres, c_.fsubgenres}, {c_.countries, c_.fCountries}}};
    for (const auto& [list, label] : pairs) {
        const int row = selectedRow(list);
        // Without a selected row the label keeps its previous text.
        if (label != nullptr && row >= 0) {
            label->setText(list->model()->index(row, 0).data().toString());
        }
    }
}

void TView::FilterClick(QListView* list) {
    // While the lists are being set, a click changes no choice; only the labels are updated and
    // the popups closed.
    if (switchercb) {
        if (list != nullptr && list == c_.genre) {
            const int genreRow = selectedRow(c_.genre);
            const TMainFilter* chosen = genres_.at(genreRow);
            // Row 0 passes null and brings up all sub-genres; a real genre passes itself. With
            // nothing selected the "all" row stands in, as in restoreFilters. The sub-genre then
            // goes back to "all", since its old index meant a row of another list.
            fillSubGenres(genreRow != 0 ? (chosen != nullptr ? chosen : allgenres.get()) : nullptr);
            selectRow(c_.subgenres, 0);
        }
        const int genre = selectedRow(c_.genre), sub = selectedRow(c_.subgenres),
                  country = selectedRow(c_.countries);
        // Decides which set of indexes and keys the click belongs to. With the main button
        // pressed, genre row 3 goes to indexgenchan and "idgm"; otherwise it goes to indexgenfav
        // and "idgf".
        const bool catalogue = c_.BtnShowMain == nullptr || c_.BtnShowMain->isChecked();
        const QString text = c_.EditSerch != nullptr ? c_.EditSerch->text() : QString();
        const std::array<const char*, 3> keys =
            catalogue ? std::array{"idgm", "idsgm", "idcm"} : std::array{"idgf", "idsgf", "idcf"};
        const std::array<int*, 3> indexes =
            catalogue ? std::array{&indexgenchan, &indexsubchan, &indexcouchan}
                      : std::array{&indexgenfav, &indexsubfav, &indexcoufav};
        const std::array<int, 3> chosenRows{genre, sub, country};
        for (std::size_t k = 0; k < 3; ++k) {
            *indexes[k] = chosenRows[k];
            if (RConfig != nullptr) {
                RConfig->WriteInteger(QLatin1String(keys[k]), chosenRows[k]);
            }
        }
        if (catalogue) {
            FilterSearch(text);
        } else {
            FilterSearchfav(text);
        }
    }
    showFilterLabels();
    for (QWidget* popup : {c_.pgenre, c_.psubgenres, c_.pCountries}) {
        setVisible(popup, false);
    }
}

// ---- Filtering and search
// ------------------------------------------------------------------------

bool TView::isSeparator(const TMainItem* row) {
    return row->style == kHeaderStyle || row->style == kLineStyle || row->style == kTopLineStyle;
}

StationFilter TView::currentFilter(const QString& t) const {
    // Row 0 is the "all" row and no selection means no restriction: both give -1.
    const auto idOf = [](const QListView* list, const TFilterListModel& model) {
        const int row = selectedRow(list);
        return row > 0 && model.at(row) != nullptr ? model.at(row)->id : -1;
    };
    // Reads the current selection, not the stored indexes. As the filter lists are shared, the
    // result reflects whichever panel's choice was last put into them.
    return StationFilter(idOf(c_.genre, genres_), idOf(c_.subgenres, subGenres_),
                         idOf(c_.countries, countries_), t);
}

// Returns false only while filter lists are being set. True means the call was handled, not that
// any station matched.
bool TView::FilterSearch(const QString& t) {
    if (!switchercb) {
        return false;
    }
    const Batch batch(main_);
    // Matters for the early return below, which leaves the present stations without separators;
    // otherwise assign replaces all rows anyway.
    hideStaticAllItem();
    hideSearchStaticItem();
    if (controller_ == nullptr || controller_->itemsChannel.empty() ||
        controller_->itemsGenre.empty() || controller_->itemsCountrie.empty()) {
        return true;
    }
    const StationFilter filter = currentFilter(t);
    const auto& stations = controller_->itemsChannel;
    std::vector<TMainItem*> rows;
    // Room for all stations plus every separator the main list can have; a single pass adds 4 of
    // them or 2.
    rows.reserve(stations.size() + 6);
    if (filter.restricts()) {
        const std::vector<QString>& names = lowerNames();
        for (std::size_t k = 0; k < stations.size(); ++k) {
            if (filter.passes(*stations[k], names[k])) {
                rows.push_back(stations[k].get());
            }
        }
        // With no match the list stays entirely empty, without the search borders.
        if (!rows.empty()) {
            rows.insert(rows.begin(), &itemSearchMainTop);
            rows.push_back(&itemSearchMainDown);
        }
    } else {
        // Recommended stations go directly under their header, one after the other, so they
        // end up in reverse catalogue order; all others keep the catalogue order.
        std::vector<TMainItem*> others;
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
    main_.assign(std::move(rows));
    return true;
}

const std::vector<QString>& TView::lowerNames() {
    const auto& stations = controller_->itemsChannel;
    // The length is the only sign that the cache is stale. Code that replaces or renames stations
    // without changing their number must clear lowerNames_ itself, as addStaticAllItem does. The
    // controller must not be null; FilterSearch has checked it.
    if (lowerNames_.size() != stations.size()) {
        lowerNames_.clear();
        lowerNames_.reserve(stations.size());
        for (const auto& station : stations) {
            lowerNames_.push_back(station->name.toLower());
        }
    }
    return lowerNames_;
}

bool TView::FilterSearchfav(const QString& t) {
    bool filtered = false;
    // When a condition fails, the favourites list keeps its rows and false is returned, but the
    // borders are still brought up to date below.
    if (switchercb && controller_ != nullptr && !controller_->itemsFavChannel.empty() &&
        !controller_->itemsGenre.empty() && !controller_->itemsCountrie.empty()) {
        const StationFilter filter = currentFilter(t);
        std::vector<TMainItem*> rows{&itemstatictop};
        // Each passing favourite goes to index 1 in turn: the newest is shown first.
        const auto& favourites = controller_->itemsFavChannel;
        for (auto favourite = favourites.rbegin(); favourite != favourites.rend(); ++favourite) {
            if (*favourite != nullptr && filter.passes(**favourite)) {
                rows.push_back(favourite->get());
            }
        }
        rows.push_back(&itemstaticdowmf);
        const Batch batch(fav_);
        fav_.assign(std::move(rows));
        filtered = true;
    }
    // Two borders plus at least one station make 3, so an empty list shows no borders. The batch
    // above has closed by now, which matters because a model reset makes the view forget hidden
    // rows.
    fav_.count() >= 3 ? showBorderFav() : hideBorderFav();
    return filtered;
}

bool TView::MySearch(const QString& t) {
    const QString text = t.toLower();
    std::vector<TMainItem*> rows{&itemstatictopM};
    if (controller_ != nullptr) {
        const auto& own = controller_->itemsMychannel;
        for (auto station = own.rbegin(); station != own.rend(); ++station) {
            // An empty text is contained in every name, so clearing the search brings all own
            // stations back.
            if (*station != nullptr && (*station)->name.toLower().contains(text)) {
                rows.push_back(station->get());
            }
        }
    }
    rows.push_back(&itemstaticdownM);
    {
        // The inner block ends the batch before the borders are shown or hidden, so that the reset
        // cannot undo it.
        const Batch batch(my_);
        my_.assign(std::move(rows));
    }
    my_.count() >= 3 ? showBorderMY() : hideBorderMY();
    return true;
}

void TView::EditSerchKeyUp() {
    const QString text = c_.EditSerch != nullptr ? c_.EditSerch->text() : QString();
    switch (shownPanel()) {
        case MainPanel:
            // The text is remembered per panel before filtering; SwitchSearchPanels puts it back
            // and ClearSearch uses it to tell which lists were narrowed.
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

void TView::ClearSearch() {
    // Only lists with a remembered text are rebuilt, so closing an unused search box costs no
    // filtering.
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

void TView::SearchButtonClick() {
    if (isPressed(c_.BtnShowSearchNew)) {
        setVisible(c_.staticsearchpanel, true);
        if (c_.EditSerch != nullptr) {
            c_.EditSerch->setFocus();
        }
    } else {
        setVisible(c_.staticsearchpanel, false);
        // Closing the search drops the texts of all three panels, not just the one shown.
        ClearSearch();
    }
}

// ---- Next and previous
// ---------------------------------------------------------------------------

int TView::neighbourOf(const TStationListModel& model, int played, int direction) {
    const int count = model.count();
    if (RConfig != nullptr && RConfig->mRandom) {
        // Any station row from 0 to count - 2 with equal chance (the row playing included).
        std::vector<int> stations;
        // Stops at count - 2 because the last row is a closing line. Candidates are collected
        // first so that separators do not distort the odds.
        for (int index = 0; index <= count - 2; ++index) {
            if (!isSeparator(model.at(index))) {
                stations.push_back(index);
            }
        }
        if (stations.empty()) {
            return -1;
        }
        std::uniform_int_distribution<std::size_t> pick(0, stations.size() - 1);
        return stations[pick(random_)];
    }
    // Step over separators; past either end go on from the first or the last station row,
    // so the search ends after one round even when the wrap target is itself a separator.
    int candidate = played;
    // With rows top, A, B, C, bottom the count is 5. Next from C (3) meets the border at 4, then 5
    // wraps to 1, which is A. Previous from A reaches 0 and wraps to 3, which is C. If played is
    // -1, the search starts at row 0 going forward and at count - 2 going back.
    for (int step = 0; step < count; ++step) {
        candidate += direction;
        if (direction > 0 && candidate >= count) {
            candidate = 1;
        } else if (direction < 0 && candidate <= 0) {
            candidate = count - 2;
        }
        if (!isSeparator(model.at(candidate))) {
            return candidate;
        }
    }
    return -1;
}

void TView::stepTo(int direction) {
    if (playedItem == nullptr) {
        return;
    }
    // The list comes from the row being played, not from the panel on screen, so Next keeps to the
    // favourites even while the catalogue is shown.
    TStationListModel* model = listOf(playedItem);
    // The unfiltered main list has 4 static rows, the other two have 2 borders each. The list must
    // hold more rows than that before a step is tried.
    const int minimum = playedItem->item_type == pmain ? 4 : 2;
    if (model == nullptr || model->count() <= minimum) {
        return;
    }
    TMainItem* next = model->at(neighbourOf(*model, model->indexOf(playedItem), direction));
    if (next != nullptr) {
        actions_.TwoClick(next);
        actions_.OneClick(next);
    }
}

void TView::nextbtn() {
    // Affects random mode only, where neighbourOf draws from this generator; Previous goes on with
    // the sequence as it stands.
    random_.seed(clockSeed());
    stepTo(+1);
}

void TView::prevbtn() {
    stepTo(-1);
}

// ---- Playback
// ------------------------------------------------------------------------------------

QByteArray TView::qualitySuffix() const {
    static const std::array<QByteArray, 3> suffixes{"-hi", "-med", "-low"};
    int quality = -1;
    // The combo box wins over the saved setting when it exists. An index outside 0 to 2, such as
    // -1 for an empty box, gives no suffix at all.
    if (c_.ComboBoxQuality != nullptr) {
        quality = c_.ComboBoxQuality->currentIndex();
    } else if (RConfig != nullptr) {
        quality = RConfig->mQuality;
    }
    return quality >= 0 && quality < 3 ? suffixes[static_cast<std::size_t>(quality)] : QByteArray();
}

bool TView::engineActive() const {
    // A function set in engine_ takes the place of the Multimedia object. Play, pause and Resume
    // follow the same rule, each testing its own function.
    if (engine_.isActive) {
        return engine_.isActive();
    }
    return Multimedia != nullptr && Multimedia->isPlaying();
}

void TView::showPlayButton(bool play) {
    setVisible(c_.BtnPlay, play);
    setVisible(c_.BtnPause, !play);
}

void TView::Play(TMainItem* row) {
    opacititleOn();
    QByteArray url = row->stream;
    // Catalogue and favourite streams come in several qualities: with index 1, a stream "abc"
    // becomes "abc-med". The stream of an own station is used exactly as stored.
    if (row->item_type == pmain || row->item_type == pfavorites) {
        url += qualitySuffix();
    }
    if (engine_.playChannel) {
        engine_.playChannel(url);
    } else if (Multimedia != nullptr) {
        Multimedia->playChannel(url);
    }
    actions_.setplay(row);
    showPlayButton(false);
}

void TView::pause() {
    if (engine_.pause) {
        engine_.pause();
    } else if (Multimedia != nullptr) {
        Multimedia->pause();
    }
    showPlayButton(true);
    // Only the marks are taken off; playedItem is left alone here because Resume needs it to
    // restart or mark the row again.
    actions_.setPlayMarks(playedItem, false);
}

void TView::Resume() {
    // With nothing active and no played row there is nothing to start again, so control goes on to
    // the plain resume below.
    if (!engineActive() && playedItem != nullptr) {
        actions_.TwoClick(playedItem);  // stopped or failed: start the row again
        return;
    }
    if (engine_.resume) {
        engine_.resume();
    } else if (Multimedia != nullptr) {
        Multimedia->resume();
    }
    showPlayButton(false);
    actions_.setPlayMarks(playedItem, true);
}

// ---- Title line, locking, stay on top
// ------------------------------------------------------------

void TView::SetTitle(const QString& text) {
    for (QLabel* label : {c_.labelTitle, c_.labelTitle2}) {
        if (label != nullptr) {
            label->setText(text);
        }
    }
}

void TView::fade(qreal from, qreal to) {
    for (QPropertyAnimation* animation : {optitle.data(), optitle2.data()}) {
        if (animation != nullptr) {
            // A fade may still be running when the next one is asked for; stopping it makes start
            // begin again from the new start value.
            animation->stop();
            animation->setStartValue(from);
            animation->setEndValue(to);
            animation->start();
        }
    }
}

void TView::opacititleOn() {
    fade(0.0, 1.0);
}
void TView::opacititleOff() {
    fade(1.0, 0.0);
}

// Locks the window until startOn. The search panel is hidden here, but startOn does not bring it
// back.
void TView::startOff() {
    for (QWidget* control : std::initializer_list<QWidget*>{
             c_.btnprev, c_.BtnPlay, c_.btnnext, c_.BtnStop, c_.btnUpdate, c_.bgswitchpanel,
             c_.cfgLanguageLabel, c_.cfgLanguage}) {
        setEnabled(control, false);
    }
    showList(c_.MainList, false);
    showList(c_.ListFavorit, false);
    setVisible(c_.staticsearchpanel, false);
}

void TView::startOn() {
    // Must name the same controls as startOff, or one of them would stay disabled.
    for (QWidget* control : std::initializer_list<QWidget*>{
             c_.btnprev, c_.BtnPlay, c_.btnnext, c_.BtnStop, c_.btnUpdate, c_.bgswitchpanel,
             c_.cfgLanguageLabel, c_.cfgLanguage}) {
        setEnabled(control, true);
    }
    showList(c_.MainList, true);
    showList(c_.ListFavorit, true);
    if (c_.drows != nullptr) {
        c_.drows->start();
    }
}

void TView::fastenApp() {
    if (c_.BtnFasten == nullptr) {
        return;
    }
    QWidget* window = c_.BtnFasten->window();
    const bool onTop = c_.BtnFasten->isChecked();
    // Nothing to do if the window already has the wanted state; this spares the hide and show that
    // a flag change causes.
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) {
        return;
    }
    // Changing a window flag hides the window; show it again where it was, without activating it.
    const bool shown = window->isVisible();
    const QRect geometry = window->geometry();
    // The attribute is needed only during the show below, so its earlier value is saved here and
    // put back at the end.
    const bool quiet = window->testAttribute(Qt::WA_ShowWithoutActivating);
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->setGeometry(geometry);
    // A window that was hidden before stays hidden and just carries the new flag.
    if (shown) {
        window->show();
    }
    window->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
}
