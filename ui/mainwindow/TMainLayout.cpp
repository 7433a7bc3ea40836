// Building the main window's head, top to bottom (top bar, cover strip with the title and the
// spectrum, player bar), its frame and its timers, dressed from the style book. The lists and
// their bars are built in TMainListsLayout.cpp.
#include "ui/mainwindow/TMain.h"

#include "ui/dialogs/OwnStationEditor.h"
#include "ui/dialogs/StyledWidgets.h"
#include "ui/mainwindow/LiveControl.h"
#include "ui/mainwindow/SpectrumView.h"
#include "ui/mainwindow/TitleBand.h"
#include "ui/mainwindow/TitleLabel.h"
#include "ui/mainwindow/TitlePace.h"
#include "ui/mainwindow/TitleScroller.h"
#include "ui/mainwindow/UnseenPause.h"
#include "ui/style/StyleSheetBuilder.h"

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
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

constexpr int kTopBarHeight = 34;
// 135 - 34 = 101, which is also kCoverSize: the cover fills the strip's height, and a collapsed
// window ends exactly where the strip ends. A change to one of these heights has to be carried
// through to the others.
constexpr int kHeadHeight = TMain::kCollapsedHeight - kTopBarHeight;
constexpr int kCoverSize = 101;
constexpr int kSpectrumWidth = 350;
constexpr int kSpectrumHeight = 62;
constexpr int kPlayerBarHeight = 36;
constexpr int kResizeStripHeight = 5;
constexpr int kBarButton = 22;
constexpr int kTitleButton = 16;
constexpr int kSlidingWidth = 137;
constexpr int kBarMenuWidth = 142;
constexpr int kTitleAreaX = 112;
constexpr int kTitleAreaWidth = 272;

}  // namespace

using namespace styledwidgets;

// The layout stacks its rows in the order they are added, so the order of these calls is the order
// on screen. orderTabs() comes last because it reads pointers the other builders fill, and goes
// through cfgMainMy and liveControl without a null check.
void TMain::buildWindow() {
    // The content keeps at least the resize minimum: a collapsed window clips what lies below the
    // player bar instead of squeezing it.
    bg = makeRegion("bg", "bgMainStyle1", this);
    // The top-panel picture lies behind the top bar and the cover strip; the settings window
    // chooses it.
    staticTopPanel = makeRegion("staticTopPanel", "zskin0", bg);
    // Placed by hand and not added to the layout, so that it can lie under two rows at once. It
    // stays behind them because it is the first child of bg: siblings added later are stacked
    // above it.
    staticTopPanel->setGeometry(0, 0, kWidth, TMain::kCollapsedHeight);
    auto* body = new QVBoxLayout(bg);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(buildTopBar());
    body->addWidget(buildCoverStrip());
    body->addWidget(buildSwitchBar());
    body->addWidget(buildPanelBar());
    bgNews = makeRegion("bgNews", "bgshadowStyle1");
    bgNews->setFixedHeight(128);
    // A hidden widget takes no room in the layout, so the lists get these 128 pixels until the
    // strip is shown.
    bgNews->hide();
    body->addWidget(bgNews);
    // The one row with a stretch factor: when the window is made taller, the extra height goes to
    // the lists.
    body->addWidget(buildLists(), 1);
    body->addWidget(buildSearchBar());
    BtnResize = makeRegion("BtnResize", "bgswitchpanelStyle1");
    BtnResize->setFixedHeight(kResizeStripHeight);
    BtnResize->setCursor(Qt::SizeVerCursor);
    body->addWidget(BtnResize);
    buildFilterPopups();
    buildTimers();
    orderTabs();
}

// Tab walks the window as it reads: region by region from the top, each from left to right.
// Hidden controls are skipped by Tab itself.
void TMain::orderTabs() {
    // The editor's own fields are taken one by one, so that Tab passes through them between the
    // filter button and the lists.
    const OwnStationEditor& e = *cfgMainMy;
    QWidget* const chain[] = {btnshowconfig,
                              btnshowplaner,
                              btnshowskins,
                              btnUpdate,
                              btnslider,
                              BtnFasten,
                              BtnMinimize,
                              BtnSvernut,
                              BtnClose,
                              btnsearchvideo,
                              btnsearchinet,
                              btncopytitle,
                              liveControl->live(),
                              btnRec,
                              btnprev,
                              BtnPlay,
                              BtnPause,
                              btnnext,
                              BtnStop,
                              BtnVolume,
                              BtnVolumeOff,
                              VolumeSlide,
                              btnRandom,
                              BtnShowEqual,
                              selectquality,
                              pq1,
                              pq2,
                              pq3,
                              btnShowDopcfg,
                              BtnShowMain,
                              BtnShowFavorites,
                              BtnShowMy,
                              BtnShowSearchNew,
                              btnclearfav,
                              e.blogo,
                              e.eName,
                              e.Egenrem,
                              e.eUrl,
                              e.bAdd,
                              e.btneditchannel,
                              e.ApplyEdit,
                              e.Ecancel,
                              e.Button1,
                              e.Button2,
                              e.bfiles,
                              MainList,
                              ListFavorit,
                              ListMy,
                              EditSerch,
                              genre,
                              subgenres,
                              countries};
    // Each call places the second widget right after the first, so the pairs must be linked from
    // front to back: first to second, second to third, and so on. Both widgets of a pair must
    // belong to the same window, or Qt refuses the link. A new control needs a place in the chain
    // above.
    for (std::size_t k = 1; k < std::size(chain); ++k) {
        setTabOrder(chain[k - 1], chain[k]);
    }
}

QWidget* TMain::buildTopBar() {
    lTop = makeRegion("lTop", "TopbarFormStyle1");
    lTop->setFixedHeight(kTopBarHeight);
    auto* name = new QLabel(QStringLiteral("Tunavox"), lTop);
    name->setObjectName("TopTitle");
    // Mouse presses on the name fall through to lTop, so the text leaves no dead spot in the drag
    // area.
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    StyleSheetBuilder::setStyleName(name, QStringLiteral("acltoptitleStyle1"));

    barmenu = new QWidget(lTop);
    barmenu->setObjectName("barmenu");
    // Five buttons of 22 pixels take 110 of the 142, which leaves 32 for the gaps between them;
    // the leading stretch pushes them to the right edge. Another button needs a larger
    // kBarMenuWidth.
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
    row->setContentsMargins(12, 0, 8, 0);
    row->addWidget(name);
    row->addStretch();
    row->addWidget(buildSlidingGroup());
    row->addWidget(barmenu);
    return lTop;
}

QWidget* TMain::buildSlidingGroup() {
    // Created without a parent: adding it to the top bar's layout hands it to lTop, which then
    // owns it.
    lsliding = new QWidget;
    lsliding->setObjectName("lsliding");
    lsliding->setFixedSize(kSlidingWidth, kTopBarHeight);
    bgslidele = new QWidget(lsliding);
    bgslidele->setObjectName("bgslidele");
    // Starts at x = 137 inside a parent 137 wide, so it lies wholly outside and is clipped away.
    // It is positioned by hand because a layout on lsliding would set its position again and undo
    // the slide.
    bgslidele->setGeometry(kSlidingWidth, 0, kSlidingWidth, kTopBarHeight);
    const QSize size(kBarButton, kBarButton);
    // The settings window keeps the button of its shown page pressed.
    btnshowconfig = makeButton("btnshowconfig", size, bgslidele, true);
    btnshowplaner = makeButton("btnshowplaner", size, bgslidele, true);
    btnshowskins = makeButton("btnshowskins", size, bgslidele, true);
    btnUpdate = makeButton("btnUpdate", size, bgslidele);
    QHBoxLayout* row = rowOf(bgslidele, 0, 4);
    row->addStretch();
    for (QPushButton* button : {btnshowconfig, btnshowplaner, btnshowskins, btnUpdate}) {
        row->addWidget(button);
        // The window's eventFilter() sees the events of these buttons before the buttons do.
        button->installEventFilter(this);
    }
    // Run forwards, the animation brings the group from x = 137 to x = 0, into view; run
    // backwards, it takes it out again. The start value must equal the position set above, or the
    // first slide would begin with a jump.
    FloatAnimation1 = new QPropertyAnimation(bgslidele, "pos", this);
    FloatAnimation1->setDuration(200);
    FloatAnimation1->setStartValue(QPoint(kSlidingWidth, 0));
    FloatAnimation1->setEndValue(QPoint(0, 0));
    return lsliding;
}

QWidget* TMain::buildCoverStrip() {
    bgshadow = makeRegion("bgshadow", "bgshadowStyle1");
    bgshadow->setFixedHeight(kHeadHeight);
    cover = new QLabel(bgshadow);
    cover->setObjectName("cover");
    cover->setGeometry(0, 0, kCoverSize, kCoverSize);
    cover->setScaledContents(true);

    auto* band = new TitleBand(bgshadow);
    bganimatetitle = band;
    bganimatetitle->setObjectName("bganimatetitle");
    bganimatetitle->setGeometry(kTitleAreaX, 2, kTitleAreaWidth, 20);
    bganimatetitle->installEventFilter(this);
    QFont titleFont = font();
    titleFont.setPixelSize(13);
    std::array<TitleLabel*, 2> labels{};
    for (TitleLabel*& label : labels) {
        label = new TitleLabel(band->labelHolder());
        label->setTextFormat(Qt::PlainText);  // stations choose their own titles
        label->setFont(titleFont);
        label->setWordWrap(false);
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        // The labels take no mouse events; these go to the widgets beneath, and the band is the
        // one the window filters.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    band->setLabels(labels[0], labels[1]);
    labelTitle = labels[0];
    labelTitle2 = labels[1];
    labelTitle->setObjectName("labelTitle");
    labelTitle2->setObjectName("labelTitle2");
    // Needs both labels, so it is made after they are assigned. The scroller is a member and the
    // labels are child widgets: members are destroyed before the base class deletes the children,
    // so the scroller goes first.
    title = std::make_unique<TitleScroller>(labelTitle, labelTitle2);
    title->reset();

    const QSize small(kTitleButton, kTitleButton);
    btnsearchvideo = makeButton("btnsearchvideo", small, bgshadow);
    btnsearchinet = makeButton("btnsearchinet", small, bgshadow);
    btncopytitle = makeButton("btncopytitle", small, bgshadow);
    // The three buttons land at x = 112, 134 and 156 (16 wide, 6 apart), and x ends at 178, where
    // the live control's place is worked out from.
    int x = kTitleAreaX;
    for (QPushButton* button : {btnsearchvideo, btnsearchinet, btncopytitle}) {
        button->move(x, 22);
        x += kTitleButton + 6;
    }
    liveControl = new LiveControl(bgshadow);
    // With x = 178 it starts at 180 and is 112 + 272 - 178 - 2 = 204 wide, so it ends at 384,
    // flush with the right edge of the title band. Another title button would narrow it by 22.
    liveControl->setGeometry(x + 2, 22, kTitleAreaX + kTitleAreaWidth - x - 2, kTitleButton);
    btnRec = makeButton("btnRec", QSize(kBarButton, kBarButton), bgshadow);
    StyleSheetBuilder::setStyleName(btnRec, QStringLiteral("BtnRecordStyle1"));
    btnRec->move(kWidth - kBarButton - 10, 8);

    Equalaizer = new SpectrumView(bgshadow);
    Equalaizer->setObjectName("Equalaizer");
    // Set into the lower right corner: x = 452 - 350 = 102, just past the cover, and y = 101 - 62
    // = 39, just below the title buttons, which end at 38.
    Equalaizer->setGeometry(kWidth - kSpectrumWidth, kHeadHeight - kSpectrumHeight, kSpectrumWidth,
                            kSpectrumHeight);
    buildPlayerBar(Equalaizer);
    // Later siblings are stacked above earlier ones, and the cover was made first; raising it
    // keeps the others from being drawn over it.
    cover->raise();
    return bgshadow;
}

QWidget* TMain::buildPlayerBar(QWidget* parent) {
    bgmultibar = makeRegion("bgmultibar", "bgmultibarStyle1", parent);
    // y = 62 - 36 = 26: the bar takes the bottom of the spectrum picture over its full width and
    // leaves the upper 26 pixels free.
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
    // Play and Pause share one place in the row, since a hidden button takes no room there.
    // Exactly one should be hidden at a time: playOrPause() and goLive() read the state from
    // BtnPlay alone.
    BtnPause->hide();
    btnnext = makeButton("btnnext", size, bgmultibar);
    BtnStop = makeButton("BtnStop", size, bgmultibar);
    btnRandom = makeButton("btnRandom", QSize(kBarButton, kBarButton), bgmultibar, true);
    BtnShowEqual = makeButton("BtnShowEqual", QSize(kBarButton, kBarButton), bgmultibar, true);
    QHBoxLayout* row = rowOf(bgmultibar, 4, 2);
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

// Uses bgmultibar as the parent, as buildQualitySelector() does, so buildPlayerBar() must have
// created the bar before calling either.
QWidget* TMain::buildVolumeGroup() {
    auto* group = new QWidget(bgmultibar);
    group->setObjectName("volumegroup");
    BtnVolume = makeButton("BtnVolume", QSize(kBarButton, kBarButton), group);
    BtnVolumeOff = makeButton("BtnVolumeOff", QSize(kBarButton, kBarButton), group);
    // Swapped with BtnVolume in the same place; toggleMute() takes a hidden BtnVolume to mean that
    // the sound is muted.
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
    // Made after the progress bar, so it lies over it and receives the mouse. Both run from 0 to
    // 100, so a slider value fits the bar unscaled.
    VolumeSlide = new QSlider(Qt::Horizontal, level);
    VolumeSlide->setObjectName("VolumeSlide");
    VolumeSlide->setRange(0, 100);
    VolumeSlide->setValue(100);
    // A page step moves the volume by 5, so twenty of them cover the whole range.
    VolumeSlide->setPageStep(5);
    // While the thumb is dragged the value counts only when it is let go.
    VolumeSlide->setTracking(false);
    VolumeSlide->setGeometry(0, 0, 72, 20);
    VolumeSlide->installEventFilter(this);
    StyleSheetBuilder::setStyleName(VolumeSlide, QStringLiteral("VolumeSlideStyle1"));
    QHBoxLayout* row = rowOf(group, 0, 2);
    row->addWidget(BtnVolume);
    row->addWidget(BtnVolumeOff);
    row->addWidget(level);
    return group;
}

QWidget* TMain::buildQualitySelector() {
    auto* holder = new QWidget(bgmultibar);
    holder->setFixedSize(40, 22);
    ComboBoxQuality = new QComboBox(holder);
    ComboBoxQuality->setObjectName("ComboBoxQuality");
    ComboBoxQuality->addItems({QStringLiteral("Hi"), QStringLiteral("Med"), QStringLiteral("Low")});
    ComboBoxQuality->setGeometry(0, 0, 40, 22);
    ComboBoxQuality->setFocusPolicy(Qt::NoFocus);
    // Covers the combo box exactly. The combo box keeps the level and its texts but takes no
    // focus, so keyboard users reach this button instead.
    selectquality = new QPushButton(holder);
    selectquality->setObjectName("selectquality");
    selectquality->setGeometry(0, 0, 40, 22);
    selectquality->setCursor(Qt::PointingHandCursor);
    selectquality->setFocusPolicy(Qt::TabFocus);
    showQuality(ComboBoxQuality->currentIndex());

    // A child of the window and not of the player bar, because children are clipped to their
    // parent: three buttons of 20 with gaps and margins of 2 need 68 pixels, and the bar is 36
    // high.
    pselectq = makeRegion("pselectq", "bgmultibarStyle1", this);
    pselectq->hide();
    auto* column = new QVBoxLayout(pselectq);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    const std::array<std::pair<QPushButton**, const char*>, 3> levels{
        {{&pq1, "qhis"}, {&pq2, "qmeds"}, {&pq3, "qlows"}}};
    for (std::size_t k = 0; k < levels.size(); ++k) {
        // Button k takes the text of combo box entry k, so pq1, pq2 and pq3 stand for indexes 0, 1
        // and 2; the two orders must stay the same.
        auto* button = new QPushButton(ComboBoxQuality->itemText(static_cast<int>(k)), pselectq);
        button->setObjectName(QStringLiteral("pq%1").arg(k + 1));
        button->setFixedSize(40, 20);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::TabFocus);
        column->addWidget(button);
        *levels[k].first = button;
    }
    // No layout holds the pop-up, so it has to take its size from its contents, once the buttons
    // are in.
    pselectq->adjustSize();
    return holder;
}

void TMain::showQuality(int index) {
    // The click area covering the selector wears the chosen level's look and text.
    static const std::array<const char*, 3> styles{"qhis", "qmeds", "qlows"};
    // An index out of range is drawn to the nearest level: -1, a combo box without a selection,
    // gives 0, and 7 gives 2. This keeps the access to styles within its bounds.
    const auto level = static_cast<std::size_t>(std::clamp(index, 0, 2));
    // The text is copied, so this function must run again after the combo box's texts or
    // accessible name change.
    selectquality->setText(ComboBoxQuality->itemText(static_cast<int>(level)));
    // Read as "quality: level", since the level alone would not say what it is.
    selectquality->setAccessibleName(ComboBoxQuality->accessibleName() + QStringLiteral(": ") +
                                     selectquality->text());
    StyleSheetBuilder::setStyleName(selectquality, QString::fromLatin1(styles[level]));
}

void TMain::buildTimers() {
    // Each entry holds the address of a member pointer, so the loop below fills the members
    // themselves. Intervals are in milliseconds: 40 gives 25 ticks a second, 50 gives 20, and 30 *
    // 60 * 1000 is half an hour.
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
    // The only timer started here; its first tick comes after a full half hour, not at once.
    Upnews->start();
    unseenPause_ = new UnseenPause(*this);
    // Only the two drawing timers are watched. TimerRec and Upnews are left out, so the record
    // button's timer and the news refresh do not depend on the window being seen.
    unseenPause_->watch(drows);
    unseenPause_->watch(animateTitle);
    // Takes references to the title timer and the pause object, so both must exist by now.
    titlePace_ = std::make_unique<TitlePace>(*animateTitle, *unseenPause_);
}
