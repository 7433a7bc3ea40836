// Construction of the view controller: its fixed rows, list models and delegates, binding the
// windows' list views and title labels, and the texts of the fixed rows.
#include "ui/lists/TView.h"

#include "catalogue/TController.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "ui/lists/NothingFoundLine.h"
#include "ui/lists/PressedRowKeeper.h"
#include "ui/lists/SpokenListView.h"
#include "ui/lists/StationSpeech.h"
#include "ui/lists/TRowDelegate.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPropertyAnimation>

#include <simdjson.h>

#include <chrono>

namespace {

// These names also mark the kind of a row: isSeparator recognises headers and lines by comparing
// styles with them.
const QString kHeaderStyle = QStringLiteral("itemstaticradio");
const QString kLineStyle = QStringLiteral("itemstaticradiodown");
const QString kTopLineStyle = QStringLiteral("itemstatictopS");

std::unique_ptr<TMainFilter> makeAllRow() {
    // The parsed element points into the parser's memory, so the parser has to stay alive until
    // Create returns. The empty name is filled in by setTexts.
    simdjson::dom::parser parser;
    const simdjson::dom::element row = parser.parse(R"({"id": 0, "name": ""})"_padded);
    return TMainFilter::Create(row, QStringLiteral("itemfilters"));
}

}  // namespace

// Builds the fixed rows first, then the delegates, the hooks and the models' first content, and
// sets the texts last. List views are not needed yet; bind connects them later.
TView::TView(TController& controller)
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
    for (TMainItem* line :
         {&itemRecomendedDown, &itemAllRadioDown, &itemSearchMainTop, &itemSearchMainDown,
          &itemstatictop, &itemstaticdowmf, &itemstatictopM, &itemstaticdownM}) {
        line->height = 4;
    }
    // Without a style book the delegates fall back to Qt's own drawing until setStyleBook gives
    // them one.
    stationDelegate_ = std::make_unique<TRowDelegate>(actions_, nullptr);
    filterDelegate_ = std::make_unique<TRowDelegate>(actions_, nullptr);
    for (const TMainItem* spaced : {&itemRecomended, &itemAllRadio, &itemSearchMainTop}) {
        stationDelegate_->setRowMargins(spaced, QMargins(0, 4, 0, 0));
    }
    stationDelegate_->setRowMargins(&itemSearchMainDown, QMargins(0, 0, 0, 2));

    controller_.setView(this);
    // The row actions know nothing of this view; their playing, redrawing and favourites work
    // comes back through these hooks. They capture this, and actions_ is a member of the same
    // object.
    actions_.hooks.play = [this](TMainItem* row) { Play(row); };
    actions_.hooks.refresh = [this](TMainItem* row) { refreshRow(row); };
    actions_.hooks.addfavorites = [this](Tchannel* row) { controller_.addfavorites(*row, true); };
    actions_.hooks.delfavorites = [this](Tchannel* row) { controller_.delfavorites(*row); };
    const StationSpeech speech(&controller_);
    for (TStationListModel* stations : {&main_, &fav_, &my_}) {
        stations->setSpeech(speech);
    }
    // Both lists start with their two border rows, the top line first, so count() is 2 before a
    // station is added.
    fav_.assign({&itemstatictop, &itemstaticdowmf});
    my_.assign({&itemstatictopM, &itemstaticdownM});
    // The "all" row takes position 0, the value the filter indexes start with.
    genres_.append(allgenres.get());
    subGenres_.append(allsubgenre.get());
    countries_.append(allcountrys.get());
    readPanelFlags();
    setTexts();
    if (MyLang != nullptr) {
        // The callback stays registered after this view is destroyed. The QPointer is null by
        // then, so a later language change does nothing here.
        MyLang->addform([view = QPointer<TView>(this)] {
            if (view) {
                view->setTexts();
            }
        });
    }
}

TView::~TView() {
    // Detaches only if the controller still points here; another view attached since then stays in
    // place.
    if (controller_.attachedView() == this) {
        controller_.setView(nullptr);
    }
}

RowState& TView::rows() {
    return controller_.rows();
}

void TView::readPanelFlags() {
    if (RConfig == nullptr) {
        return;
    }
    for (std::size_t k = 0; k < bmen.size(); ++k) {
        // Settings are numbered from 1 and the array from 0: bmen[0] is read from "bmen1". Without
        // a configuration the built-in values stay.
        bmen[k] = RConfig->ReadInteger(QStringLiteral("bmen%1").arg(k + 1), bmen[k]);
    }
}

// Runs at construction, in bind and at each language change. The models hold pointers and cannot
// notice a changed name, so they are told to refresh. The favourites and own-station lists are
// left out, as their fixed rows have no text.
void TView::setTexts() {
    if (MyLang == nullptr) {
        return;
    }
    itemRecomended.name = MyLang->gs(QStringLiteral("main_recomended"));
    itemAllRadio.name = MyLang->gs(QStringLiteral("main_all_channel"));
    allgenres->name = MyLang->gs(QStringLiteral("mall_genres"));
    allsubgenre->name = MyLang->gs(QStringLiteral("mall_subgenres"));
    allcountrys->name = MyLang->gs(QStringLiteral("mall_countries"));
    main_.refreshAll();
    genres_.refreshAll();
    subGenres_.refreshAll();
    countries_.refreshAll();
    showFilterLabels();  // a label showing an "all" row takes its new text too
    // The entries are null until bind has made the lines, and remain null for a panel without a
    // list view.
    for (const QPointer<NothingFoundLine>& line : nothingFound_) {
        if (line) {
            line->setText(MyLang->gs(QStringLiteral("nothing_found")));
        }
    }
}

// The delegates keep just the pointer, so the book must live as long as they may paint with it. No
// repaint is requested here.
void TView::setStyleBook(const StyleBook* book) {
    stationDelegate_->setStyleBook(book);
    filterDelegate_->setStyleBook(book);
}

// Any control may be null and is then skipped. The "nothing found" lines have to exist before
// setTexts runs, since that call gives them their text.
void TView::bind(const TViewControls& controls) {
    c_ = controls;
    bindList(c_.MainList, main_, true);
    bindList(c_.ListFavorit, fav_, true);
    bindList(c_.ListMy, my_, true);
    // The order must match the Panel enum, because the position becomes the index into
    // nothingFound_.
    const std::array<QListView*, 3> stationLists{c_.MainList, c_.ListFavorit, c_.ListMy};
    for (std::size_t panel = 0; panel < stationLists.size(); ++panel) {
        if (stationLists[panel] != nullptr) {
            nothingFound_[panel] = new NothingFoundLine(*stationLists[panel]);
        }
    }
    setTexts();
    bindList(c_.genre, genres_, false);
    bindList(c_.subgenres, subGenres_, false);
    bindList(c_.countries, countries_, false);
    for (QListView* filterList : {c_.genre, c_.subgenres, c_.countries}) {
        if (filterList != nullptr) {
            // The list is captured so that one handler can tell which of the three was clicked.
            connect(filterList, &QListView::clicked, this,
                    [this, filterList] { FilterClick(filterList); });
        }
    }
    if (c_.ListFavorit != nullptr) {
        c_.ListFavorit->setDragEnabled(true);
    }
    if (c_.EditSerch != nullptr) {
        // Every change the user makes, typed, pasted or cleared with the box's button, filters;
        // the panel switch setting the remembered text does not.
        connect(c_.EditSerch, &QLineEdit::textEdited, this, &TView::EditSerchChanged);
    }
    bindTitleFade();
    // The border rows have been in the models since construction; their flags can be applied to
    // the views only now that these are known.
    setBorders(c_.ListFavorit, fav_, favBordersShown_);
    setBorders(c_.ListMy, my_, myBordersShown_);
}

void TView::bindList(QListView* view, QAbstractItemModel& model, bool stations) {
    if (view == nullptr) {
        return;
    }
    view->setModel(&model);
    // A view does not take ownership of its delegate. The three station lists share one, and with
    // it one logo cache and one set of margins.
    view->setItemDelegate(stations ? stationDelegate_.get() : filterDelegate_.get());
    view->setMouseTracking(true);
    // Row heights differ, from lines of 4 pixels to headers of 28, so scrolling goes by pixels and
    // not by whole rows.
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keeps editors from opening; mouse clicks still reach the delegate's editorEvent.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Station rows carry their own selection mark (one row in all three lists); filter lists
    // use the view's selection as the chosen filter.
    view->setSelectionMode(stations ? QAbstractItemView::NoSelection
                                    : QAbstractItemView::SingleSelection);
    if (stations) {
        new PressedRowKeeper(*view);  // the view owns it
    }
    auto* spoken = qobject_cast<SpokenListView*>(view);
    if (spoken != nullptr && stations) {
        // Enter on a station, or a screen reader's press, plays it as a double click does.
        auto* rows = static_cast<TStationListModel*>(&model);
        connect(spoken, &SpokenListView::rowActivated, this, [this, rows](const QModelIndex& at) {
            TMainItem* row = rows->at(at.row());
            // Headers and lines can be activated from the keyboard too, and are ignored here.
            if (row != nullptr && !isSeparator(row)) {
                actions_.TwoClick(row);
            }
        });
    }
}

// Pairs each title label with the member that will hold its animation. The label owns the effect
// and the effect owns the animation, so all go together and the QPointer becomes null. Binding the
// same label again deletes its old effect, and the old animation with it.
void TView::bindTitleFade() {
    const std::array<std::pair<QLabel*, QPointer<QPropertyAnimation>*>, 2> titles{
        {{c_.labelTitle, &optitle}, {c_.labelTitle2, &optitle2}}};
    for (const auto& [label, animation] : titles) {
        if (label == nullptr) {
            continue;
        }
        auto* effect = new QGraphicsOpacityEffect(label);
        label->setGraphicsEffect(effect);
        *animation = new QPropertyAnimation(effect, "opacity", effect);
        (*animation)->setDuration(500);
    }
}

bool TView::isSeparator(const TMainItem* row) {
    // Decided by style, not by type, and true for header rows as well as lines. The row must not
    // be null.
    return row->style == kHeaderStyle || row->style == kLineStyle || row->style == kTopLineStyle;
}

// Finer than milliseconds, so that quick presses of Next do not repeat one choice.
std::mt19937::result_type TView::clockSeed() {
    // Where the seed type is narrower than the tick count, the cast keeps the low bits, which are
    // the ones that change fastest.
    return static_cast<std::mt19937::result_type>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
}
