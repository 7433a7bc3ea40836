/*
 * Builds the frameless main window and carries its state between RConfig and the controls. The
 * constructor first creates the widgets in buildWindow() and then lets FormCreate() apply the
 * stored height, compact mode, position, pin button and volume. While the window lives, the pin
 * button and the slider write straight into RConfig. Closing records what was played last, and the
 * destructor stores the panel flags and the geometry and saves the configuration.
 */
#include "ui/TMain.h"

#include "app/Notifier.h"
#include "app/ProcessState.h"
#include "app/TRConfig.h"
#include "ui/WindowDrag.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

TMain* Main = nullptr;

namespace {

constexpr int kWidth = 452;
// Higher than the smallest height the user can drag to, so a window left at 420 opens again at
// 450.
constexpr int kMinStartHeight = 450;
constexpr int kMinResizeHeight = 400;
constexpr int kCollapsedHeight = 135;
constexpr int kTopBarHeight = 34;
constexpr int kCoverStripHeight = 96;
constexpr int kPlayerBarHeight = 36;
constexpr int kResizeStripHeight = 5;
constexpr int kBarButtonSize = 22;
// Handed to ReadInteger() as the defaults for "bmen1" to "bmen4", in that order.
constexpr std::array<int, 4> kPanelFlagDefaults{1, 1, 0, 1};

// A plain dark look until the theme dresses the window from the style book.
const char* const kLook = R"(
#bg { background: #1f1f1f; border: 1px solid #333333; border-radius: 6px; }
#lTop { background: #151515; border-top-left-radius: 6px; border-top-right-radius: 6px; }
#TopTitle { color: #efefef; font-size: 13px; }
#bgshadow { background: rgba(0, 0, 0, 128); }
#bgmultibar { background: #262626; }
#ClientPanel { background: #1f1f1f; }
#BtnResize { background: #2a2a2a; border-bottom-left-radius: 6px;
             border-bottom-right-radius: 6px; }
#lTop QPushButton { color: #efefef; background: transparent; border: none; font-size: 13px; }
#lTop QPushButton:hover { background: #333333; }
#lTop QPushButton:checked { background: #3d5a80; }
#BtnClose:hover { background: #c42b1c; }
)";

// The object name ties the button to its rules in the style sheet. Without a focus policy, a click
// leaves the keyboard focus where it was.
QPushButton* makeBarButton(const char* name, const QString& glyph, QWidget* parent) {
    auto* button = new QPushButton(glyph, parent);
    button->setObjectName(name);
    button->setFixedSize(kBarButtonSize, kBarButtonSize);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Created without a parent; the layout it is added to gives it one and with it an owner.
QFrame* makeRegion(const char* name, int height) {
    auto* region = new QFrame;
    region->setObjectName(name);
    region->setFixedHeight(height);
    return region;
}

bool isRememberedKind(play_type kind) {
    return kind == pmain || kind == pfavorites || kind == pmy;
}

}  // namespace

TMain::TMain() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName("Main");
    setWindowTitle("Tunavox");
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(kWidth);
    // Must come before FormCreate(), which already uses BtnFasten, BtnResize and VolumeSlide.
    buildWindow();
    FormCreate();
}

TMain::~TMain() {
    // An exception that left a destructor would end the program, so a failure while saving is
    // shown as a message instead.
    try {
        FormDestroy();
    } catch (const std::exception& error) {
        Notifier::plainMessage(QString::fromUtf8(error.what()));
    }
}

// The source is asked only when the window closes, so it must still be callable then. Without one,
// closing records that nothing was played.
void TMain::setPlayedSource(PlayedSource source) {
    playedSource_ = std::move(source);
}

void TMain::buildWindow() {
    setStyleSheet(kLook);
    auto* bg = new QFrame(this);
    bg->setObjectName("bg");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The window's height is set by the program and the user alone, not by its content: a
    // collapsed window simply clips everything below the player bar.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    outer->addWidget(bg);

    auto* clientPanel = new QFrame;
    clientPanel->setObjectName("ClientPanel");
    auto* body = new QVBoxLayout(bg);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(buildTopBar());
    body->addWidget(makeRegion("bgshadow", kCoverStripHeight));
    body->addWidget(buildPlayerBar());
    body->addWidget(clientPanel, 1);
    body->addWidget(buildResizeStrip());
}

QWidget* TMain::buildTopBar() {
    lTop = makeRegion("lTop", kTopBarHeight);
    attachWindowDrag(lTop);
    auto* title = new QLabel("Tunavox", lTop);
    title->setObjectName("TopTitle");
    BtnFasten = makeBarButton("BtnFasten", QStringLiteral("\u25B2"), lTop);
    BtnFasten->setCheckable(true);
    BtnMinimize = makeBarButton("BtnMinimize", QStringLiteral("\u25AD"), lTop);
    BtnSvernut = makeBarButton("BtnSvernut", QStringLiteral("\u2013"), lTop);
    BtnClose = makeBarButton("BtnClose", QStringLiteral("\u2715"), lTop);

    // clicked() comes from the user's clicks and not from setChecked(), so restoring the button in
    // initMainWindow() does not write the setting back.
    connect(BtnFasten, &QPushButton::clicked, this,
            [](bool pressed) { RConfig->mFasten = pressed; });
    connect(BtnMinimize, &QPushButton::clicked, this, [this] { setCollapsed(!collapsed_); });
    connect(BtnSvernut, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);

    auto* row = new QHBoxLayout(lTop);
    row->setContentsMargins(10, 0, 6, 0);
    row->setSpacing(2);
    row->addWidget(title);
    row->addStretch();
    for (QPushButton* button : {BtnFasten, BtnMinimize, BtnSvernut, BtnClose}) {
        row->addWidget(button);
    }
    return lTop;
}

QWidget* TMain::buildPlayerBar() {
    QFrame* bar = makeRegion("bgmultibar", kPlayerBarHeight);
    VolumeSlide = new QSlider(Qt::Horizontal, bar);
    VolumeSlide->setObjectName("VolumeSlide");
    VolumeSlide->setRange(0, 100);
    // Set before the connection below, so that this starting value does not overwrite the stored
    // volume, which initMainWindow() reads only later.
    VolumeSlide->setValue(100);
    VolumeSlide->setFixedWidth(120);
    // Runs for each change of value, whether by mouse or by program, such as the volume keys of
    // MainShortcuts. The slider keeps to its range, so 98 plus a step of 5 stores 100.
    connect(VolumeSlide, &QSlider::valueChanged, this, [](int value) { RConfig->mVolume = value; });
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 0, 10, 0);
    row->addStretch();
    row->addWidget(VolumeSlide);
    return bar;
}

QWidget* TMain::buildResizeStrip() {
    BtnResize = makeRegion("BtnResize", kResizeStripHeight);
    BtnResize->setCursor(Qt::SizeVerCursor);
    // The strip is a plain frame without a signal for presses, so eventFilter() picks them up.
    BtnResize->installEventFilter(this);
    return BtnResize;
}

bool TMain::eventFilter(QObject* watched, QEvent* event) {
    // Hands the drag of the bottom edge over to the window system, which then follows the mouse.
    // The handle is null until the native window exists.
    if (watched == BtnResize && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && windowHandle() != nullptr) {
        windowHandle()->startSystemResize(Qt::BottomEdge);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TMain::FormCreate() {
    logosLoaded = false;
    // The theme manager, the view's lists, the news fetch and the spectrum display are set up
    // here, in this order, as they are built.
    readPanelFlags();
    initMainWindow();
}

void TMain::readPanelFlags() {
    for (std::size_t i = 0; i < panelFlags_.size(); ++i) {
        // The keys count from 1 and the array from 0, so panelFlags_[0] belongs to "bmen1";
        // FormDestroy() writes them back the same way.
        panelFlags_[i] = RConfig->ReadInteger(QString("bmen%1").arg(i + 1), kPanelFlagDefaults[i]);
    }
}

void TMain::initMainWindow() {
    // The theme manager and the window's text setter register here once they exist.
    setMinimumHeight(kMinResizeHeight);
    // The full height is set before restoreCompactMode(), which remembers it for expanding later,
    // and placeWindow() comes after both because it centres the final size. A stored height of 300
    // becomes 450, one of 700 stays.
    resize(kWidth, std::max(RConfig->mHeight, kMinStartHeight));
    restoreCompactMode();
    placeWindow();
    BtnFasten->setChecked(RConfig->mFasten);
    VolumeSlide->setValue(RConfig->mVolume);
}

void TMain::restoreCompactMode() {
    // A damaged "minimi" value must not stop the start: the window then opens expanded.
    try {
        if (RConfig->ReadInteger("minimi", 0) == 1) {
            setCollapsed(true);
        }
    } catch (const std::exception&) {
    }
}

void TMain::placeWindow() {
    // On the first run the centre of the screen decides; the stored left and top (still 0, 0)
    // are used from the next run on.
    if (RConfig->mPosition == -1) {
        // On a free area of 1920x1080 at (0, 0), a window of 452x450 lands at (734, 315).
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen()->availableGeometry().center());
        move(frame.topLeft());
        // Any value other than -1 makes the next start use the position that FormDestroy() stores.
        RConfig->mPosition = 0;
        return;
    }
    move(RConfig->mLeft, RConfig->mTop);
}

// Switches between the full window and the collapsed one. A call for the state already in force
// returns early, since collapsing twice would otherwise store 135 as the height to return to.
void TMain::setCollapsed(bool collapse) {
    if (collapse == collapsed_) {
        return;
    }
    collapsed_ = collapse;
    // A collapsed window has a fixed look and offers no strip to drag.
    BtnResize->setVisible(!collapse);
    if (collapse) {
        MainStateminimize = height();
        // The minimum is lowered first, because resize() would otherwise stop at 400.
        setMinimumHeight(kCollapsedHeight);
        resize(kWidth, kCollapsedHeight);
        return;
    }
    // Goes straight back to the remembered height, and only then raises the minimum again: a
    // window of 600 goes to 135 and back to 600. Raising it first would make the window jump to
    // 400 on the way.
    resize(kWidth, std::max(MainStateminimize, kMinResizeHeight));
    setMinimumHeight(kMinResizeHeight);
}

void TMain::bringToFront() {
    // Clears only the minimized flag and keeps others, such as maximized. The steps below then
    // cover a hidden window, one behind others and one without focus.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TMain::changeEvent(QEvent* event) {
    // The event arrives when the window gains activation and also when it loses it; only the gain
    // matters here.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        FormActivate();
    }
    QWidget::changeEvent(event);
}

void TMain::FormActivate() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
}

void TMain::closeEvent(QCloseEvent* event) {
    // A failed write is reported, but never keeps the user from closing the program.
    try {
        FormClose();
    } catch (const std::exception& error) {
        Notifier::plainMessage(QString::fromUtf8(error.what()));
    }
    event->accept();
    // Emitted even when writing failed, so whoever waits for the window to close is told in either
    // case.
    Q_EMIT closed();
}

void TMain::FormClose() {
    // No companion program exists on Linux, so there is no other window to ask to close first.
    writeLastPlayed(playedSource_ ? playedSource_() : std::nullopt);
}

// Stores which station played last, for the three remembered kinds only. Nothing played, or
// another kind, is stored as id -1 with an empty text id, and "istype" is then left as it was.
void TMain::writeLastPlayed(const std::optional<PlayedInfo>& played) {
    if (!played || !isRememberedKind(played->item_type)) {
        RConfig->WriteInteger("lastplayid", -1);
        RConfig->WriteString("lastplayidmy", QString());
        return;
    }
    // Only this kind also has a text id; it is stored in addition to the number below.
    if (played->item_type == pmy) {
        RConfig->WriteString("lastplayidmy", played->idmy);
    }
    RConfig->WriteInteger("istype", played->item_type);
    RConfig->WriteInteger("lastplayid", played->id);
}

// Runs from the destructor, while the window's geometry can still be read.
void TMain::FormDestroy() {
    for (std::size_t i = 0; i < panelFlags_.size(); ++i) {
        RConfig->WriteInteger(QString("bmen%1").arg(i + 1), panelFlags_[i]);
    }
    RConfig->WriteInteger("minimi", collapsed_ ? 1 : 0);
    // The tray icon (once it exists) is removed here, so that none is left behind.
    RConfig->mLeft = x();
    RConfig->mTop = y();
    // For a collapsed window this is 135. The next start raises it to 450 and then collapses the
    // window again because of "minimi".
    RConfig->mHeight = height();
    // Comes last, so that the values set above are part of what is saved.
    RConfig->SaveConfiguration();
}
