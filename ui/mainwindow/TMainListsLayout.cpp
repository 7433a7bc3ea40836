// Building the lower part of the main window: the panel switch bar, the panel bar with the filter
// labels and the own-station editor, the three station lists, the search bar and the filter
// pop-ups, dressed from the style book.
#include "ui/mainwindow/TMain.h"

#include "ui/dialogs/OwnStationEditor.h"
#include "ui/dialogs/PopupDismisser.h"
#include "ui/dialogs/StationFileDrop.h"
#include "ui/dialogs/StyledWidgets.h"
#include "ui/style/StyleSheetBuilder.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>
#include <tuple>

namespace {

// Builds the widgets of the window's lower part in code and keeps them in TMain's members, which
// the other methods then use directly. Four of the methods return the root widget of their strip
// for the caller to place. The filter pop-ups are instead children of bg, which has to exist
// before they are built. Object names and style names are set along the way, and the panel bar,
// the search bar and the pop-ups start hidden.
constexpr int kSwitchBarHeight = 30;
constexpr int kSearchBarHeight = 30;

}  // namespace

using namespace styledwidgets;

QWidget* TMain::buildSwitchBar() {
    bgswitchpanel = makeRegion("bgswitchpanel", "bgswitchpanelStyle1");
    bgswitchpanel->setFixedHeight(kSwitchBarHeight);
    btnShowDopcfg = makeButton("btnShowDopcfg", QSize(30, kSwitchBarHeight), bgswitchpanel, true);
    swTitle = new QLabel(bgswitchpanel);
    // With QLabel's default automatic format, a title that looks like HTML would be rendered as
    // markup.
    swTitle->setTextFormat(Qt::PlainText);
    swTitle->setObjectName("swTitle");
    StyleSheetBuilder::setStyleName(swTitle, QStringLiteral("swTitleStyle1"));
    QFont titleFont = font();
    titleFont.setPixelSize(15);
    swTitle->setFont(titleFont);
    const QSize panel(51, kSwitchBarHeight);
    BtnShowMain = makeButton("BtnShowMain", panel, bgswitchpanel, true);
    BtnShowFavorites = makeButton("BtnShowFavorites", panel, bgswitchpanel, true);
    BtnShowMy = makeButton("BtnShowMy", panel, bgswitchpanel, true);
    // Auto-exclusive buttons with the same parent act as one group, so checking one list button
    // releases the other two. The two outer buttons share the parent but stay out of the loop, and
    // so toggle independently.
    for (QPushButton* button : {BtnShowMain, BtnShowFavorites, BtnShowMy}) {
        button->setAutoExclusive(true);
    }
    BtnShowMain->setChecked(true);
    BtnShowSearchNew =
        makeButton("BtnShowSearchNew", QSize(30, kSwitchBarHeight), bgswitchpanel, true);
    QHBoxLayout* row = rowOf(bgswitchpanel, 4, 0);
    row->addWidget(btnShowDopcfg);
    row->addSpacing(6);
    // The stretch of 1 gives the title all the spare width, which keeps the four buttons after it
    // at the right edge.
    row->addWidget(swTitle, 1);
    for (QPushButton* button : {BtnShowMain, BtnShowFavorites, BtnShowMy, BtnShowSearchNew}) {
        row->addWidget(button);
    }
    return bgswitchpanel;
}

// Both pages live in one stack, so the bar keeps its place and height whichever is current. On the
// filter page one row of labels takes 10 + 26 + 6 = 42 of the 50 pixels.
QWidget* TMain::buildPanelBar() {
    cfgpanel = makeRegion("cfgpanel", "cfgpanelStyle1");
    cfgpanel->setFixedHeight(50);
    cfgpanel->hide();
    cfgpanelPages = new QStackedWidget(cfgpanel);
    cfgpanelPages->setObjectName("cfgpanelPages");
    auto* fill = new QVBoxLayout(cfgpanel);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(cfgpanelPages);

    cfgMainFav = new QWidget;
    cfgMainFav->setObjectName("cfgMainFav");
    auto* column = new QVBoxLayout(cfgMainFav);
    column->setContentsMargins(8, 10, 8, 6);
    column->setSpacing(8);
    auto* filters = new QHBoxLayout;
    filters->setSpacing(6);
    const std::array<std::pair<QLabel**, const char*>, 3> labels{
        {{&fgenres, "fgenres"}, {&fsubgenres, "fsubgenres"}, {&fCountries, "fCountries"}}};
    // The table holds the addresses of the members, so the loop can fill them in; its order is the
    // order from left to right. A QLabel has no clicked signal, hence the event filter, which
    // hands its mouse events to TMain.
    for (const auto& [label, name] : labels) {
        *label = new QLabel(cfgMainFav);
        (*label)->setTextFormat(Qt::PlainText);  // genre and country names come from the catalogue
        (*label)->setObjectName(name);
        (*label)->setFixedHeight(26);
        (*label)->setCursor(Qt::PointingHandCursor);
        (*label)->installEventFilter(this);
        StyleSheetBuilder::setStyleName(*label, QStringLiteral("fgenresStyle1"));
        filters->addWidget(*label);
    }
    // These widths equal those of the pop-ups pgenre and pCountries. fsubgenres has no fixed width
    // and takes the rest: in a panel 451 wide, 451 - 16 (margins) - 12 (gaps) - 135 - 139 = 149,
    // the width of psubgenres.
    fgenres->setFixedWidth(135);
    fCountries->setFixedWidth(139);
    column->addLayout(filters);
    btnclearfav = new QPushButton(cfgMainFav);
    btnclearfav->setObjectName("btnclearfav");
    btnclearfav->setCursor(Qt::PointingHandCursor);
    btnclearfav->hide();  // shown with the favourites' panel bar only
    StyleSheetBuilder::setStyleName(btnclearfav, QStringLiteral("btnclearfavStyle1"));
    column->addWidget(btnclearfav, 0, Qt::AlignLeft);
    column->addStretch();
    cfgMainMy = new OwnStationEditor;
    cfgMainMy->setObjectName("cfgMainMy");
    cfgMainMy->openFilesMenu = [this](QPoint at) { Q_EMIT stationFilesMenuWanted(at); };
    // The stack takes ownership of both parentless pages. The first one added becomes current, so
    // the bar starts on the filters.
    cfgpanelPages->addWidget(cfgMainFav);
    cfgpanelPages->addWidget(cfgMainMy);
    return cfgpanel;
}

QWidget* TMain::buildLists() {
    // The lists are the pages of the stack themselves, so that the view shows a list only while
    // its page is the current one.
    ClientPanel = new QStackedWidget;
    ClientPanel->setObjectName("ClientPanel");
    MainList = makeList("MainList", ClientPanel);
    ListFavorit = makeList("ListFavorit", ClientPanel);
    ListMy = makeList("ListMy", ClientPanel);
    new StationFileDrop(*ListMy,
                        [this](const QStringList& files) { Q_EMIT stationFilesDropped(files); });
    // The order sets the page indexes: 0 for MainList, 1 for ListFavorit, 2 for ListMy. Page 0 is
    // current at first, which agrees with BtnShowMain being checked in buildSwitchBar.
    for (QListView* list : {MainList, ListFavorit, ListMy}) {
        ClientPanel->addWidget(list);
    }
    return ClientPanel;
}

QWidget* TMain::buildSearchBar() {
    staticsearchpanel = makeRegion("staticsearchpanel", "bgswitchpanelStyle1");
    staticsearchpanel->setFixedHeight(kSearchBarHeight);
    staticsearchpanel->hide();
    EditSerch = new QLineEdit(staticsearchpanel);
    EditSerch->setObjectName("EditSerch");
    EditSerch->setClearButtonEnabled(true);
    QFont searchFont = font();
    searchFont.setPixelSize(14);
    EditSerch->setFont(searchFont);
    StyleSheetBuilder::setStyleName(EditSerch, QStringLiteral("EditSerchStyle1"));
    QHBoxLayout* row = rowOf(staticsearchpanel, 6, 0);
    // Replaces the margins set through rowOf: 3 above and 3 below leave the field 24 of the bar's
    // 30 pixels.
    row->setContentsMargins(6, 3, 6, 3);
    row->addWidget(EditSerch);
    return staticsearchpanel;
}

void TMain::buildFilterPopups() {
    const std::array<std::tuple<QFrame**, QListView**, const char*, const char*, int>, 3> popups{
        {{&pgenre, &genre, "pgenre", "genre", 135},
         {&psubgenres, &subgenres, "psubgenres", "subgenres", 149},
         {&pCountries, &countries, "pCountries", "countries", 139}}};
    for (const auto& [popup, list, popupName, listName, width] : popups) {
        *popup = makeRegion(popupName, "cfgpanelStyle1", bg);
        (*popup)->setFixedSize(width, kFilterPopupHeight);
        (*popup)->hide();
        *list = makeList(listName, *popup);
        // The list fills its pop-up, which may be made lower to fit the window (the list then
        // scrolls).
        auto* column = new QVBoxLayout(*popup);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(*list);
    }
    // The quality pop-up uses this object too: the selectquality handler in connectPlayer calls
    // watch() on it without a null check, so it must exist before that button can be pressed.
    popupDismisser_ = new PopupDismisser(this);
}
