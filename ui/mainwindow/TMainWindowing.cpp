// The window side of the main window: moving (with edge snapping), resizing, collapsing, the
// top bar's buttons and sliding group, the panel switch bar, the filter pop-ups and the focus of
// the text fields.
#include "ui/mainwindow/TMain.h"

#include "catalogue/RowState.h"
#include "catalogue/TController.h"
#include "catalogue/TMainFilter.h"
#include "catalogue/Tchannel.h"
#include "core/Notifier.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "ui/dialogs/OwnStationEditor.h"
#include "ui/dialogs/PopupDismisser.h"
#include "ui/dialogs/WindowDrag.h"
#include "ui/dialogs/WindowSystem.h"
#include "ui/lists/TView.h"
#include "ui/mainwindow/EdgeSnapper.h"
#include "ui/style/HintPopup.h"

#include <QAbstractAnimation>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

namespace {

// Slider units per wheel event, however far the wheel turned in it.
constexpr int kWheelStep = 5;
// Two rows stay visible even where the window has less room below the label.
constexpr int kPopupMinHeight = 2 * TMainFilter::rowHeight;
constexpr int kPopupBottomGap = 4;

}  // namespace

// Buttons act through clicked, but the drag areas, the resize grip and the text fields work
// through the event filter: moving and resizing must begin while the mouse button is still down,
// and focus changes have no clicked signal.
void TMain::connectControls() {
    for (QWidget* dragArea : {static_cast<QWidget*>(lTop), lsliding, bgslidele}) {
        dragArea->installEventFilter(this);
    }
    BtnResize->installEventFilter(this);
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(BtnSvernut, &QPushButton::clicked, this, [this] {
        // Hiding to the tray needs both the setting and a callback; without either the window is
        // minimised, so it can still be reached.
        if (RConfig->cCheckTray && hideToTray_) {
            hideToTray_();
        } else {
            showMinimized();
        }
    });
    connect(BtnMinimize, &QPushButton::clicked, this, &TMain::collapseOrExpand);
    connect(BtnFasten, &QPushButton::clicked, this, [this](bool pressed) {
        // The view acts first, so mFasten still holds the previous state during fastenApp(). The
        // new state is stored even when there is no view.
        if (view_ != nullptr) {
            view_->fastenApp();
        }
        RConfig->mFasten = pressed;
    });
    connect(btnslider, &QPushButton::clicked, this, &TMain::slidePanel);
    for (const auto& [button, page] : settingsPageButtons()) {
        // The page is copied into each lambda, because the loop's own binding is gone by the time
        // a button is clicked.
        connect(button, &QPushButton::clicked, this,
                [this, page = page] { Q_EMIT settingsWanted(page); });
    }
    // These are the same four fields that filterTextInput() compares against; a field added to one
    // place must be added to the other.
    for (QLineEdit* field : {EditSerch, cfgMainMy->eName, cfgMainMy->eUrl, cfgMainMy->Egenrem}) {
        field->installEventFilter(this);
    }
    connectPlayer();
    connectPanels();
}

void TMain::connectPanels() {
    for (QPushButton* button : {BtnShowMain, BtnShowFavorites, BtnShowMy}) {
        connect(button, &QPushButton::clicked, this, [this, button] { switchPanel(button); });
    }
    connect(btnShowDopcfg, &QPushButton::clicked, this, [this] {
        if (view_ != nullptr) {
            view_->PanelBarClick();
        }
    });
    connect(BtnShowSearchNew, &QPushButton::clicked, this, [this] {
        if (view_ != nullptr) {
            view_->SearchButtonClick();
        }
    });
    connect(btnclearfav, &QPushButton::clicked, this, [] {
        // The null tests come before the question, so the user is asked only when the list can be
        // cleared and the question has a text.
        if (Controller == nullptr || MyLang == nullptr ||
            !Notifier::confirmed(MyLang->gs("ask_clearfav"))) {
            return;
        }
        // Exceptions must not travel out of a slot through Qt's event handling, so a failure ends
        // here as a message.
        try {
            Controller->clearfavorites();
        } catch (const std::exception& error) {
            Notifier::Shows(QStringLiteral("Clear Favorites") + QString::fromUtf8(error.what()));
        }
    });
}

// Any button other than the favourites and own-stations ones counts as the main list. The caption
// changes even when no view exists yet to switch the lists.
void TMain::switchPanel(QAbstractButton* button) {
    const char* key = button == BtnShowFavorites ? "mainpanel2"
                      : button == BtnShowMy      ? "mainpanel4"
                                                 : "mainpanel1";
    if (MyLang != nullptr) {
        swTitle->setText(MyLang->gs(QString::fromLatin1(key)));
    }
    if (view_ != nullptr) {
        view_->SwitchMainPanels(button);
    }
}

// Returning true keeps the event from the watched widget. The stages run in a fixed order: volume
// wheel, text fields, top bar, then focus, right clicks and filter labels. The first stage that
// returns true ends the handling.
bool TMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == VolumeSlide && filterVolumeSlider(event)) {
        return true;
    }
    // filterTextInput() only observes and returns false, so a text field's events go on to the
    // later stages and to the field itself.
    if (filterTextInput(watched, event) || filterTopBar(watched, event)) {
        return true;
    }
    // A button of the slid-out group that Tab reaches slides the group in, so it is seen.
    if (event->type() == QEvent::FocusIn && watched->parent() == bgslidele &&
        !btnslider->isChecked()) {
        // click() is used instead of setChecked() because it also emits clicked, which runs
        // slidePanel(); a changed check state alone would not start the animation.
        btnslider->click();
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // The release is not consumed: after a menu signal it still reaches the widget.
        filterRightClick(watched, *static_cast<QMouseEvent*>(event));
    } else if (event->type() == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A left press on a filter's label opens the pop-up paired with it and is consumed.
        const std::array<std::pair<QWidget*, QWidget*>, 3> filters{
            {{fgenres, pgenre}, {fsubgenres, psubgenres}, {fCountries, pCountries}}};
        for (const auto& [label, popup] : filters) {
            if (watched == label) {
                openFilterPopup(popup, label);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TMain::filterRightClick(QObject* watched, const QMouseEvent& mouse) {
    if (mouse.button() != Qt::RightButton) {
        return;
    }
    const QPoint at = mouse.globalPosition().toPoint();
    if (watched == bganimatetitle) {
        Q_EMIT titleMenuWanted(at);
    }
    // The favourites menu offers to add the last double-clicked catalogue station.
    const auto* station =
        dynamic_cast<const Tchannel*>(view_ != nullptr ? view_->rows().lastChannel : nullptr);
    // The cast gives null for a missing view, no last row or a row of another type, so one null
    // test covers all three. Stations outside pmain and those already in the favourites open no
    // menu.
    if (watched == Logotype && station != nullptr && station->item_type == pmain &&
        !station->InFavorites) {
        Q_EMIT favouritesMenuWanted(at);
    }
}

bool TMain::filterTopBar(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == BtnResize) {
        // windowHandle() is null until the native window exists. Only the bottom edge is dragged,
        // so the height changes and the width stays.
        if (mouse->button() == Qt::LeftButton && windowHandle() != nullptr) {
            windowHandle()->startSystemResize(Qt::BottomEdge);
        }
        // Presses of the other mouse buttons on the grip are consumed too, though they start
        // nothing.
        return true;
    }
    if (watched == lTop || watched == lsliding || watched == bgslidele) {
        closeFilterPopups();
        startWindowDrag(this, mouse->button());
        return true;
    }
    return false;
}

// Consuming the wheel event keeps the slider from adding its own step. Only the sign of the
// vertical turn counts: from 50, a turn of 120 or of 240 both give 55. A purely horizontal turn is
// swallowed without a change, and setValue() keeps the result within the slider's range.
bool TMain::filterVolumeSlider(QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        const int turn = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (turn != 0) {
            VolumeSlide->setValue(VolumeSlide->value() + (turn > 0 ? kWheelStep : -kWheelStep));
        }
        return true;
    }
    return false;
}

bool TMain::filterTextInput(QObject* watched, QEvent* event) {
    if (cfgMainMy == nullptr) {
        return false;  // still being built
    }
    const bool textField = watched == EditSerch || watched == cfgMainMy->eName ||
                           watched == cfgMainMy->eUrl || watched == cfgMainMy->Egenrem;
    if (!textField) {
        return false;
    }
    if (event->type() == QEvent::FocusIn) {
        textFieldFocused(true);
    } else if (event->type() == QEvent::FocusOut) {
        textFieldFocused(false);
    }
    return false;
}

// Closing the others first leaves at most one pop-up open. Since bg starts at the window's top
// left corner, a y in bg can be subtracted from the window's height: at height 500 and y 100 the
// room is 500 - 100 - 4 = 396, which is then held between the two limits.
void TMain::openFilterPopup(QWidget* popup, QWidget* label) {
    closeFilterPopups();
    const QPoint at = label->mapTo(bg, QPoint(0, label->height() + 1));
    const int room = height() - at.y() - kPopupBottomGap;
    popup->setFixedHeight(std::clamp(room, kPopupMinHeight, kFilterPopupHeight));
    popup->move(at);
    popup->raise();
    popup->show();
    popupDismisser_->watch(popup, label);
}

void TMain::closeFilterPopups() {
    for (QFrame* popup : {pgenre, psubgenres, pCountries, pselectq}) {
        popup->hide();
    }
}

void TMain::slidePanel() {
    // The button stays pressed while the group is shown.
    const bool slidingIn = btnslider->isChecked();
    // One animation serves both directions. start() does nothing while it runs, but the new
    // direction applies at once, so a click halfway turns the group back from where it is.
    FloatAnimation1->setDirection(slidingIn ? QAbstractAnimation::Forward
                                            : QAbstractAnimation::Backward);
    FloatAnimation1->start();
    if (MyLang != nullptr) {
        AttachHint(btnslider, MyLang->gs(slidingIn ? "h_hidepanel" : "h_showpanel"));
    }
}

// Returns a reference so that setCollapsed() can both save and read the height before collapsing.
// It lives in the view when there is one, otherwise in this window's own member.
int& TMain::mainStateMinimize() {
    return view_ != nullptr ? view_->MainStateminimize : MainStateminimize_;
}

void TMain::collapseOrExpand() {
    // The search bar closes, but the lists stay filtered by what was searched.
    if (BtnShowSearchNew->isChecked()) {
        // setChecked() does not emit clicked, so the view's SearchButtonClick() is not run; the
        // panel therefore has to be hidden here.
        BtnShowSearchNew->setChecked(false);
        staticsearchpanel->hide();
    }
    setCollapsed(!collapsed_);
}

void TMain::setCollapsed(bool collapse) {
    // A second collapse would otherwise save the collapsed height as the one to return to.
    if (collapse == collapsed_) {
        return;
    }
    collapsed_ = collapse;
    BtnResize->setVisible(!collapse);
    closeFilterPopups();
    if (collapse) {
        // The height is saved before the limits below shrink the window. The minimum is then set
        // before the maximum, so the old minimum does not stand above the new maximum.
        mainStateMinimize() = height();
        setMinimumHeight(kCollapsedHeight);
        setMaximumHeight(kCollapsedHeight);
        resize(kWidth, kCollapsedHeight);
        return;
    }
    // The maximum is lifted first, or resize() would be held at the collapsed height. A saved
    // height below kMinResizeHeight is raised to it.
    setMaximumHeight(QWIDGETSIZE_MAX);
    resize(kWidth, std::max(mainStateMinimize(), kMinResizeHeight));
    setMinimumHeight(kMinResizeHeight);
}

void TMain::resizeEvent(QResizeEvent* event) {
    // The background keeps at least the normal minimum height, so collapsing the window cuts off
    // its lower part instead of squeezing its contents.
    bg->setGeometry(0, 0, width(), std::max(height(), kMinResizeHeight));
    if (RConfig != nullptr) {
        RConfig->mHeight = height();
    }
    QWidget::resizeEvent(event);
}

void TMain::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Without absolute positions (Wayland) the compositor's own snapping applies.
    if (snapping_ || RConfig == nullptr || !RConfig->cchKray || screen() == nullptr ||
        !WindowSystem::positionsKnown()) {
        return;
    }
    // Both sides use the frame's corner: move() places the frame, not the area inside it, so the
    // snapped point can be passed on as it is.
    const QPoint snapped = EdgeSnapper::snapToEdges(frameGeometry(), screen()->availableGeometry());
    if (snapped != frameGeometry().topLeft()) {
        // move() can deliver another move event before it returns; the flag makes that nested call
        // stop early instead of snapping again.
        snapping_ = true;
        move(snapped);
        snapping_ = false;
    }
}
