// Building the main window's regions, top to bottom, and dressing them from the style book.
#include "ui/TMain.h"

#include "ui/OwnStationEditor.h"
#include "ui/StyleSheetBuilder.h"
#include "ui/TitleScroller.h"
#include "ui/WindowDrag.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The top bar and the head strip below it add up to TMain::kCollapsedHeight, so a collapsed window
// shows exactly these two and cuts off all the rest. A taller top bar makes the head strip shorter
// by the same amount.
constexpr int kTopBarHeight = 34;
constexpr int kHeadHeight = TMain::kCollapsedHeight - kTopBarHeight;
constexpr int kCoverSize = 101;
constexpr int kSpectrumWidth = 350;
// The player bar lies over the lower 36 pixels of the spectrum label, so 62 - 36 = 26 pixels of it
// stay clear above the bar.
constexpr int kSpectrumHeight = 62;
constexpr int kPlayerBarHeight = 36;
constexpr int kSwitchBarHeight = 30;
constexpr int kSearchBarHeight = 30;
constexpr int kResizeStripHeight = 5;
constexpr int kBarButton = 22;
constexpr int kTitleButton = 16;
constexpr int kSlidingWidth = 137;
constexpr int kBarMenuWidth = 142;
// The cover is 101 pixels wide and starts at 0, so titles starting at 112 keep an 11 pixel gap to
// it.
constexpr int kTitleAreaX = 112;
constexpr int kTitleAreaWidth = 272;
constexpr int kPopupListHeight = 270;

// The object name also picks the style: "BtnClose" gets the style name "BtnCloseStyle1", so
// renaming a button changes its look as well. With stays set the button is checkable and keeps its
// pressed state. No button takes the keyboard focus, so a click does not pull it away from the
// search field.
QPushButton* makeButton(const char* name, QSize size, QWidget* parent, bool stays = false) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(size);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCheckable(stays);
    StyleSheetBuilder::setStyleName(button, QString::fromLatin1(name) + "Style1");
    return button;
}

// A region made without a parent has to be put into a layout afterwards. The layout gives it its
// parent and with it an owner; shown without one, it would be a window of its own.
QFrame* makeRegion(const char* name, const char* style, QWidget* parent = nullptr) {
    auto* region = new QFrame(parent);
    region->setObjectName(name);
    StyleSheetBuilder::setStyleName(region, QString::fromLatin1(style));
    return region;
}

// The layout installs itself on the owner, which must not have one already. The margin applies to
// left and right only; callers that need other margins set them again afterwards.
QHBoxLayout* rowOf(QWidget* owner, int margin, int spacing) {
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(margin, 0, margin, 0);
    row->setSpacing(spacing);
    return row;
}

QListView* makeList(const char* name, QWidget* parent) {
    auto* list = new QListView(parent);
    list->setObjectName(name);
    list->setFrameShape(QFrame::NoFrame);
    StyleSheetBuilder::setStyleName(list, QStringLiteral("listStyle1"));
    return list;
}

}  // namespace

// Each region builder returns its widget and the column layout takes it over, so the order of the
// addWidget calls is the order on screen. bg must exist first, because the layout and the filter
// popups hang on it. Hidden regions (news, panel bar, search bar) take no height until they are
// shown.
void TMain::buildWindow() {
    // The content keeps at least the resize minimum: a collapsed window clips what lies below the
    // player bar instead of squeezing it.
    bg = makeRegion("bg", "bgMainStyle1", this);
    auto* body = new QVBoxLayout(bg);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(buildTopBar());
    body->addWidget(buildCoverStrip());
    body->addWidget(buildSwitchBar());
    body->addWidget(buildPanelBar());
    bgNews = makeRegion("bgNews", "bgshadowStyle1");
    bgNews->setFixedHeight(128);
    bgNews->hide();
    body->addWidget(bgNews);
    // The lists are the one row with a stretch factor. The other rows have fixed heights, so any
    // height the user adds goes to the lists.
    body->addWidget(buildLists(), 1);
    body->addWidget(buildSearchBar());
    BtnResize = makeRegion("BtnResize", "bgswitchpanelStyle1");
    BtnResize->setFixedHeight(kResizeStripHeight);
    BtnResize->setCursor(Qt::SizeVerCursor);
    body->addWidget(BtnResize);
    // Built after all the rows: later children of bg stack above earlier ones, and the popups have
    // to open over the lists.
    buildFilterPopups();
    buildTimers();
}

// Assigns lTop, barmenu and the five window buttons before laying them out. The buttons need 5 *
// 22 + 4 * 4 = 126 pixels of the 142 of barmenu; the leading stretch takes the remaining 16 and
// keeps them at the right edge.
QWidget* TMain::buildTopBar() {
    lTop = makeRegion("lTop", "TopbarFormStyle1");
    lTop->setFixedHeight(kTopBarHeight);
    auto* name = new QLabel(QStringLiteral("Tunavox"), lTop);
    name->setObjectName("TopTitle");
    // Mouse events pass through the label to lTop, so pressing on the title text acts like
    // pressing on the empty bar.
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    StyleSheetBuilder::setStyleName(name, QStringLiteral("acltoptitleStyle1"));

    barmenu = new QWidget(lTop);
    barmenu->setObjectName("barmenu");
    barmenu->setFixedWidth(kBarMenuWidth);
    const QSize size(kBarButton, kBarButton);
    btnslider = makeButton("btnslider", size, barmenu, true);
    BtnFasten = makeButton("BtnFasten", size, barmenu, true);
    BtnMinimize = makeButton("BtnMinimize", size, barmenu);
    BtnSvernut = makeButton("BtnSvernut", size, barmenu);
    BtnClose = makeButton("BtnClose", size, barmenu);
    QHBoxLayout* menu = rowOf(barmenu, 0, 4);
    menu->addStretch();
    for (QPushButton* button : {btnslider, BtnFasten, BtnMinimize, BtnSvernut, BtnClose}) {
        menu->addWidget(button);
    }
    QHBoxLayout* row = rowOf(lTop, 12, 0);
    // Replaces the even 12 pixel margins from rowOf with a narrower right one.
    row->setContentsMargins(12, 0, 8, 0);
    row->addWidget(name);
    row->addStretch();
    row->addWidget(buildSlidingGroup());
    row->addWidget(barmenu);
    return lTop;
}

// lsliding is a fixed opening in the top bar and bgslidele a strip of the same size that moves
// behind it. The strip has no layout around it, since a layout would set its position again and
// work against the animation.
QWidget* TMain::buildSlidingGroup() {
    lsliding = new QWidget;
    lsliding->setObjectName("lsliding");
    lsliding->setFixedSize(kSlidingWidth, kTopBarHeight);
    bgslidele = new QWidget(lsliding);
    bgslidele->setObjectName("bgslidele");
    // Parked at x = 137, exactly one width to the right, the strip lies wholly outside its parent.
    // Qt clips children to their parent, so its buttons can be neither seen nor clicked.
    bgslidele->setGeometry(kSlidingWidth, 0, kSlidingWidth, kTopBarHeight);
    const QSize size(kBarButton, kBarButton);
    btnshowconfig = makeButton("btnshowconfig", size, bgslidele);
    btnshowplaner = makeButton("btnshowplaner", size, bgslidele);
    btnshowskins = makeButton("btnshowskins", size, bgslidele);
    btnUpdate = makeButton("btnUpdate", size, bgslidele);
    QHBoxLayout* row = rowOf(bgslidele, 0, 4);
    row->addStretch();
    for (QPushButton* button : {btnshowconfig, btnshowplaner, btnshowskins, btnUpdate}) {
        row->addWidget(button);
    }
    // Prepared but not started here. Run forward it brings the strip from x = 137 to 0 in 200 ms;
    // run backward it takes the strip out again. The start value must match the parking position,
    // or the strip would jump at the first frame.
    FloatAnimation1 = new QPropertyAnimation(bgslidele, "pos", this);
    FloatAnimation1->setDuration(200);
    FloatAnimation1->setStartValue(QPoint(kSlidingWidth, 0));
    FloatAnimation1->setEndValue(QPoint(0, 0));
    return lsliding;
}

// Children are placed by fixed coordinates instead of a layout, because they overlap: the player
// bar sits on the spectrum label and the cover stays above both. Moving or resizing one of them
// does not shift the others.
QWidget* TMain::buildCoverStrip() {
    bgshadow = makeRegion("bgshadow", "bgshadowStyle1");
    bgshadow->setFixedHeight(kHeadHeight);
    cover = new QLabel(bgshadow);
    cover->setObjectName("cover");
    cover->setGeometry(0, 0, kCoverSize, kCoverSize);
    // The picture is stretched to the square whatever its own size, so one that is not square
    // comes out distorted.
    cover->setScaledContents(true);

    bganimatetitle = new QWidget(bgshadow);
    bganimatetitle->setObjectName("bganimatetitle");
    bganimatetitle->setGeometry(kTitleAreaX, 2, kTitleAreaWidth, 20);
    // TMain::eventFilter gets the mouse events of the title area. The two labels inside let the
    // mouse through, so the events arrive at this widget and not at a label.
    bganimatetitle->installEventFilter(this);
    QFont titleFont = font();
    titleFont.setPixelSize(13);
    // Goes through the addresses of the members, so that the loop both creates the labels and
    // stores them.
    for (QLabel** label : {&labelTitle, &labelTitle2}) {
        *label = new QLabel(bganimatetitle);
        (*label)->setFont(titleFont);
        (*label)->setWordWrap(false);
        (*label)->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        (*label)->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    labelTitle->setObjectName("labelTitle");
    labelTitle2->setObjectName("labelTitle2");
    // The scroller works on both labels, so they have to be created, with their font set, before
    // it is.
    title = std::make_unique<TitleScroller>(labelTitle, labelTitle2);
    title->reset();

    const QSize small(kTitleButton, kTitleButton);
    btnsearchvideo = makeButton("btnsearchvideo", small, bgshadow);
    btnsearchinet = makeButton("btnsearchinet", small, bgshadow);
    btncopytitle = makeButton("btncopytitle", small, bgshadow);
    // The buttons stand at x = 112, 134 and 156, directly under the title area, which ends at y =
    // 2 + 20 = 22.
    int x = kTitleAreaX;
    for (QPushButton* button : {btnsearchvideo, btnsearchinet, btncopytitle}) {
        button->move(x, 22);
        x += kTitleButton + 6;
    }
    btnRec = makeButton("btnRec", QSize(kBarButton, kBarButton), bgshadow);
    // Replaces the style name that makeButton derived from the object name.
    StyleSheetBuilder::setStyleName(btnRec, QStringLiteral("BtnRecordStyle1"));
    btnRec->move(kWidth - kBarButton - 10, 8);

    Equalaizer = new QLabel(bgshadow);
    Equalaizer->setObjectName("Equalaizer");
    // Fits the label into the bottom right corner of the strip.
    Equalaizer->setGeometry(kWidth - kSpectrumWidth, kHeadHeight - kSpectrumHeight, kSpectrumWidth,
                            kSpectrumHeight);
    buildPlayerBar(Equalaizer);
    // The spectrum label and its player bar were created after the cover and would lie over it
    // wherever they overlap.
    cover->raise();
    return bgshadow;
}

// bgmultibar has to be assigned before the volume group and the quality selector are built, since
// both take it as their parent. The parent passed in is the spectrum label, so hiding that label
// hides the player bar too.
QWidget* TMain::buildPlayerBar(QWidget* parent) {
    bgmultibar = makeRegion("bgmultibar", "bgmultibarStyle1", parent);
    bgmultibar->setGeometry(0, kSpectrumHeight - kPlayerBarHeight, kSpectrumWidth,
                            kPlayerBarHeight);
    Logotype = new QLabel(bgmultibar);
    Logotype->setObjectName("Logotype");
    Logotype->setFixedSize(34, 34);
    Logotype->setScaledContents(true);
    Logotype->installEventFilter(this);
    const QSize size(kBarButton + 4, kBarButton + 4);
    btnprev = makeButton("btnprev", size, bgmultibar);
    BtnPlay = makeButton("BtnPlay", size, bgmultibar);
    BtnPause = makeButton("BtnPause", size, bgmultibar);
    // Play and pause are neighbours in the row and a hidden widget takes no space, so showing one
    // and hiding the other swaps them in place without shifting the rest.
    BtnPause->hide();
    btnnext = makeButton("btnnext", size, bgmultibar);
    BtnStop = makeButton("BtnStop", size, bgmultibar);
    btnRandom = makeButton("btnRandom", QSize(kBarButton, kBarButton), bgmultibar, true);
    BtnShowEqual = makeButton("BtnShowEqual", QSize(kBarButton, kBarButton), bgmultibar, true);
    QHBoxLayout* row = rowOf(bgmultibar, 4, 2);
    // One pixel above and below leaves 36 - 2 = 34, just the height of the logotype.
    row->setContentsMargins(6, 1, 6, 1);
    row->addWidget(Logotype);
    row->addSpacing(4);
    for (QPushButton* button : {btnprev, BtnPlay, BtnPause, btnnext, BtnStop}) {
        row->addWidget(button);
    }
    row->addSpacing(4);
    row->addWidget(buildVolumeGroup());
    row->addStretch();
    row->addWidget(btnRandom);
    row->addWidget(BtnShowEqual);
    row->addWidget(buildQualitySelector());
    return bgmultibar;
}

// The level is drawn by a progress bar and set by a slider lying over it. Both run from 0 to 100
// and start at 100, so they agree at first. The two speaker buttons share one place in the row,
// with BtnVolumeOff hidden at the start.
QWidget* TMain::buildVolumeGroup() {
    auto* group = new QWidget(bgmultibar);
    group->setObjectName("volumegroup");
    BtnVolume = makeButton("BtnVolume", QSize(kBarButton, kBarButton), group);
    BtnVolumeOff = makeButton("BtnVolumeOff", QSize(kBarButton, kBarButton), group);
    BtnVolumeOff->hide();
    auto* level = new QWidget(group);
    level->setFixedSize(72, 20);
    Volumebar = new QProgressBar(level);
    Volumebar->setObjectName("Volumebar");
    Volumebar->setRange(0, 100);
    Volumebar->setValue(100);
    Volumebar->setTextVisible(false);
    Volumebar->setGeometry(2, 8, 68, 4);
    StyleSheetBuilder::setStyleName(Volumebar, QStringLiteral("VolumebarStyle1"));
    VolumeSlide = new QSlider(Qt::Horizontal, level);
    VolumeSlide->setObjectName("VolumeSlide");
    VolumeSlide->setRange(0, 100);
    VolumeSlide->setValue(100);
    VolumeSlide->setPageStep(5);
    // While the thumb is dragged the value counts only when it is let go.
    VolumeSlide->setTracking(false);
    // The slider covers the whole 72 by 20 area, and being created after the bar it lies on top
    // and gets the mouse.
    VolumeSlide->setGeometry(0, 0, 72, 20);
    VolumeSlide->installEventFilter(this);
    StyleSheetBuilder::setStyleName(VolumeSlide, QStringLiteral("VolumeSlideStyle1"));
    QHBoxLayout* row = rowOf(group, 0, 2);
    row->addWidget(BtnVolume);
    row->addWidget(BtnVolumeOff);
    row->addWidget(level);
    return group;
}

// The combo box holds the choice and its texts, while selectquality, created after it with the
// same geometry, covers it and takes the clicks. The combo box must be filled before showQuality
// runs: adding the items moves its index from -1 to 0, so the button starts with "Hi".
QWidget* TMain::buildQualitySelector() {
    auto* holder = new QWidget(bgmultibar);
    holder->setFixedSize(40, 22);
    ComboBoxQuality = new QComboBox(holder);
    ComboBoxQuality->setObjectName("ComboBoxQuality");
    ComboBoxQuality->addItems({QStringLiteral("Hi"), QStringLiteral("Med"), QStringLiteral("Low")});
    ComboBoxQuality->setGeometry(0, 0, 40, 22);
    ComboBoxQuality->setFocusPolicy(Qt::NoFocus);
    selectquality = new QPushButton(holder);
    selectquality->setObjectName("selectquality");
    selectquality->setGeometry(0, 0, 40, 22);
    selectquality->setCursor(Qt::PointingHandCursor);
    selectquality->setFocusPolicy(Qt::NoFocus);
    showQuality(ComboBoxQuality->currentIndex());

    // The popup is a child of the window and not of the player bar, so it is not clipped to the
    // bar's 36 pixels.
    pselectq = makeRegion("pselectq", "bgmultibarStyle1", this);
    pselectq->hide();
    auto* column = new QVBoxLayout(pselectq);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    const std::array<std::pair<QPushButton**, const char*>, 3> levels{
        {{&pq1, "qhis"}, {&pq2, "qmeds"}, {&pq3, "qlows"}}};
    // Button k takes its text from combo box entry k and is named k + 1, so "pq1" is "Hi" and
    // "pq3" is "Low". Reordering the entries changes what the buttons say.
    for (std::size_t k = 0; k < levels.size(); ++k) {
        auto* button = new QPushButton(ComboBoxQuality->itemText(static_cast<int>(k)), pselectq);
        button->setObjectName(QStringLiteral("pq%1").arg(k + 1));
        button->setFixedSize(40, 20);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        column->addWidget(button);
        *levels[k].first = button;
    }
    // No outer layout sizes the popup, so it has to fit itself to its column: three buttons of 20,
    // two gaps of 2 and two margins of 2 make 68 pixels in height.
    pselectq->adjustSize();
    return holder;
}

// The three panel buttons act as a radio group, while btnShowDopcfg and BtnShowSearchNew in the
// same bar switch on and off on their own.
QWidget* TMain::buildSwitchBar() {
    bgswitchpanel = makeRegion("bgswitchpanel", "bgswitchpanelStyle1");
    bgswitchpanel->setFixedHeight(kSwitchBarHeight);
    btnShowDopcfg = makeButton("btnShowDopcfg", QSize(30, kSwitchBarHeight), bgswitchpanel, true);
    swTitle = new QLabel(bgswitchpanel);
    swTitle->setObjectName("swTitle");
    StyleSheetBuilder::setStyleName(swTitle, QStringLiteral("swTitleStyle1"));
    QFont titleFont = font();
    titleFont.setPixelSize(15);
    swTitle->setFont(titleFont);
    const QSize panel(51, kSwitchBarHeight);
    BtnShowMain = makeButton("BtnShowMain", panel, bgswitchpanel, true);
    BtnShowFavorites = makeButton("BtnShowFavorites", panel, bgswitchpanel, true);
    BtnShowMy = makeButton("BtnShowMy", panel, bgswitchpanel, true);
    for (QPushButton* button : {BtnShowMain, BtnShowFavorites, BtnShowMy}) {
        // Exclusive among the auto-exclusive buttons of the same parent, so the three must stay
        // direct children of bgswitchpanel. The user can change the checked button only by
        // choosing another.
        button->setAutoExclusive(true);
    }
    BtnShowMain->setChecked(true);
    BtnShowSearchNew =
        makeButton("BtnShowSearchNew", QSize(30, kSwitchBarHeight), bgswitchpanel, true);
    QHBoxLayout* row = rowOf(bgswitchpanel, 4, 0);
    row->addWidget(btnShowDopcfg);
    row->addSpacing(6);
    // The title takes all the spare width and thereby pushes the buttons to the right edge.
    row->addWidget(swTitle, 1);
    for (QPushButton* button : {BtnShowMain, BtnShowFavorites, BtnShowMy, BtnShowSearchNew}) {
        row->addWidget(button);
    }
    return bgswitchpanel;
}

// Two pages share one 50 pixel bar: page 0 holds the filter labels and the button for clearing
// favourites, page 1 the own station editor. Both are created without a parent and pass to the
// stack when they are added.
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
    // A QLabel has no clicked signal, so the filter labels rely on TMain::eventFilter to notice
    // clicks. All three share one style name.
    for (const auto& [label, name] : labels) {
        *label = new QLabel(cfgMainFav);
        (*label)->setObjectName(name);
        (*label)->setFixedHeight(26);
        (*label)->setCursor(Qt::PointingHandCursor);
        (*label)->installEventFilter(this);
        StyleSheetBuilder::setStyleName(*label, QStringLiteral("fgenresStyle1"));
        filters->addWidget(*label);
    }
    // These widths equal those of the genre and country popups in buildFilterPopups and should
    // change together with them. The subgenre label has no fixed width and takes what is left.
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
    cfgpanelPages->addWidget(cfgMainFav);
    cfgpanelPages->addWidget(cfgMainMy);
    return cfgpanel;
}

// The pages are added in the order of the switch bar's buttons: 0 for MainList, 1 for ListFavorit,
// 2 for ListMy.
QWidget* TMain::buildLists() {
    // The lists are the pages of the stack themselves, so that the view shows a list only while
    // its page is the current one.
    ClientPanel = new QStackedWidget;
    ClientPanel->setObjectName("ClientPanel");
    MainList = makeList("MainList", ClientPanel);
    ListFavorit = makeList("ListFavorit", ClientPanel);
    ListMy = makeList("ListMy", ClientPanel);
    for (QListView* list : {MainList, ListFavorit, ListMy}) {
        ClientPanel->addWidget(list);
    }
    return ClientPanel;
}

// Starts hidden. The 3 pixel margins leave the edit field 30 - 6 = 24 pixels of height.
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
    row->setContentsMargins(6, 3, 6, 3);
    row->addWidget(EditSerch);
    return staticsearchpanel;
}

// Each table row names the members to fill, the object names and the width. The popups are
// children of bg but not part of its column layout, so opening one covers the lists instead of
// pushing them down. The list inside fills its popup completely.
void TMain::buildFilterPopups() {
    const std::array<std::tuple<QFrame**, QListView**, const char*, const char*, int>, 3> popups{
        {{&pgenre, &genre, "pgenre", "genre", 135},
         {&psubgenres, &subgenres, "psubgenres", "subgenres", 149},
         {&pCountries, &countries, "pCountries", "countries", 139}}};
    for (const auto& [popup, list, popupName, listName, width] : popups) {
        *popup = makeRegion(popupName, "cfgpanelStyle1", bg);
        (*popup)->setFixedSize(width, kPopupListHeight);
        (*popup)->hide();
        *list = makeList(listName, *popup);
        (*list)->setGeometry(0, 0, width, kPopupListHeight);
    }
}

void TMain::showQuality(int index) {
    // The click area covering the selector wears the chosen level's look and text.
    static const std::array<const char*, 3> styles{"qhis", "qmeds", "qlows"};
    // Text and style are both taken from the clamped level, so they cannot disagree and the array
    // access stays in range: -1, the index of an empty combo box, becomes 0, and 5 becomes 2. The
    // styles stand in the order of the combo box entries.
    const auto level = static_cast<std::size_t>(std::clamp(index, 0, 2));
    selectquality->setText(ComboBoxQuality->itemText(static_cast<int>(level)));
    StyleSheetBuilder::setStyleName(selectquality, QString::fromLatin1(styles[level]));
}

// The window owns the timers, and each gets only its name and interval in the loop: 40 ms is 25
// ticks a second, 50 ms is 20.
void TMain::buildTimers() {
    const std::array<std::tuple<QTimer**, const char*, int>, 4> timers{
        {{&drows, "drows", 40},
         {&animateTitle, "animateTitle", 50},
         {&TimerRec, "TimerRec", 1000},
         {&Upnews, "Upnews", 30 * 60 * 1000}}};
    for (const auto& [timer, name, interval] : timers) {
        *timer = new QTimer(this);
        (*timer)->setObjectName(name);
        (*timer)->setInterval(interval);
    }
    // The one timer that runs from the start. Its first tick comes after a full interval of 30
    // minutes, not at once.
    Upnews->start();
}
