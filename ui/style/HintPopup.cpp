/*
 * Drives one reusable hint box through an event filter and a single timer. Entering an attached
 * control parents the hidden box to that control's window, places it and starts the show delay;
 * the first timeout shows it and restarts the timer with the display time, and the second takes it
 * down. Whether the box has a parent and whether it is hidden are the whole state, so no separate
 * flag is kept. Code that uses label_ must have made sure through box() that the box exists,
 * because a window destroyed while holding the box destroys both.
 */
#include "ui/style/HintPopup.h"

#include "ui/style/StyleSheetBuilder.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace {

constexpr int kStartWidth = 200;
constexpr int kLineHeight = 18;
constexpr int kTwoLineHeight = 56;
constexpr int kMinWidth = 100;
constexpr int kTextPadding = 15;
constexpr int kFontPixels = 11;
constexpr int kGapBelow = 2;
constexpr int kExtraGapBelow = 5;
constexpr int kRiseAbove = 35;
constexpr int kEdgeInset = 5;
const QMargins kMarginsBelow(2, 1, 2, 0);
const QMargins kMarginsAbove(2, 0, 2, 2);

// Created by the first call of shared() and null again after release(), so a later call makes a
// new one with the starting style.
HintPopup* sharedPopup = nullptr;

// The window a control's box belongs to: the first window above the control.
QWidget* windowOf(QWidget* control) {
    // The search starts at the parent, so a control that is itself a window with a parent still
    // resolves to the window above it. A control with no window above it stands in for its own
    // window.
    QWidget* widget = control->parentWidget();
    while (widget != nullptr && !widget->isWindow()) {
        widget = widget->parentWidget();
    }
    return widget != nullptr ? widget : control;
}

}  // namespace

HintPopup::HintPopup() {
    timer_.setInterval(showDelay_);
    connect(&timer_, &QTimer::timeout, this, &HintPopup::onTimer);
}

// A detached box has no parent that would delete it. If a window has already deleted it, the
// QPointer is null and the delete does nothing.
HintPopup::~HintPopup() {
    delete box_.data();
}

HintPopup& HintPopup::shared() {
    if (sharedPopup == nullptr) {
        sharedPopup = new HintPopup;
        if (QCoreApplication::instance() != nullptr) {
            // The box is a widget and has to go while the application object still exists, which a
            // plain static object would not ensure.
            connect(qApp, &QCoreApplication::aboutToQuit, &HintPopup::release);
        }
    }
    return *sharedPopup;
}

void HintPopup::release() {
    delete sharedPopup;
    sharedPopup = nullptr;
}

QFrame* HintPopup::box() {
    if (box_.isNull()) {
        box_ = new QFrame;
        box_->setObjectName(QStringLiteral("hintBox"));
        box_->setAttribute(Qt::WA_TransparentForMouseEvents);  // never steals the control's hover
        box_->resize(kStartWidth, kLineHeight);
        box_->hide();
        label_ = new QLabel(box_);
        label_->setTextFormat(Qt::PlainText);  // hints can carry station names and descriptions
        label_->setAlignment(Qt::AlignCenter);
        label_->setWordWrap(true);
        QFont font = label_->font();
        font.setPixelSize(kFontPixels);
        label_->setFont(font);
        auto* layout = new QVBoxLayout(box_);
        layout->setSizeConstraint(QLayout::SetNoConstraint);  // the box's size is computed
        layout->setContentsMargins(kMarginsBelow);
        layout->addWidget(label_);
        applyColours();
    }
    return box_;
}

QLabel* HintPopup::label() {
    box();
    return label_;
}

QMargins HintPopup::labelMargins() const {
    return box_.isNull() ? kMarginsBelow : box_->layout()->contentsMargins();
}

// The text is read from the property at each enter, so a new text shows from the next enter on. Qt
// keeps one registration per filter object, so attaching the same control again does not double
// the events.
void HintPopup::attach(QWidget* control, const QString& text) {
    control->setProperty(kHintProperty, text);
    control->installEventFilter(this);
    // What the mouse learns from the hint, a screen reader learns from the control: a button that
    // shows only a picture is named by its hint; any other control keeps its own name and reads
    // the hint as its description.
    const auto* button = qobject_cast<QAbstractButton*>(control);
    if (button != nullptr && button->text().isEmpty()) {
        control->setAccessibleName(text);
    } else {
        control->setAccessibleDescription(text);
    }
}

// The new times apply when the timer is next started; an interval already running is left as it
// is. The colours reach an existing box at once.
void HintPopup::setStyle(int showDelay, int displayTime, bool lengthen, const QColor& fill,
                         const QColor& text, const QColor& border) {
    showDelay_ = showDelay;
    displayTime_ = displayTime;
    lengthen_ = lengthen;
    fill_ = fill;
    text_ = text;
    border_ = border;
    applyColours();
}

// With a display time of 2000 ms, lengthening on and a text of 10 characters, the hint stays 2000
// + 45 * 10 = 2450 ms.
int HintPopup::displayIntervalFor(const QString& text) const {
    return lengthen_ ? displayTime_ + kMsPerCharacter * int(text.size()) : displayTime_;
}

bool HintPopup::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    if (control != nullptr && control->property(kHintProperty).isValid()) {
        if (event->type() == QEvent::Enter && !control->property(kOwnEnterProperty).toBool()) {
            enter(control);
        } else if (event->type() == QEvent::Leave &&
                   !control->property(kOwnLeaveProperty).toBool()) {
            leave();
        }
    }
    return false;  // the control still sees its own events
}

// Also serves a move straight from one control to another: the box is hidden, reparented and
// filled anew, and the restarted timer discards what was left of the old interval. The parent is
// set before place() because the geometry is relative to the window.
void HintPopup::enter(QWidget* control) {
    QWidget* window = windowOf(control);
    QFrame* frame = box();
    frame->hide();
    frame->setParent(window);
    label_->setText(control->property(kHintProperty).toString());
    place(control, window);
    timer_.setInterval(showDelay_);
    timer_.start();
}

// Example: in a window of 400 by 300, a control at (300, 280) that is 20 high, with a text 120
// wide, gets a box of 135 by 18. Since 300 + 135 passes the right edge, x becomes 400 - 135 - 5 =
// 260. Since y = 302 leaves no room below, y becomes 302 - 18 - 35 = 249, so the box ends 13
// pixels above the control.
void HintPopup::place(QWidget* control, QWidget* window) {
    const QPoint corner = control->mapTo(window, QPoint(0, 0));
    int x = corner.x();
    int y = corner.y() + control->height() + kGapBelow;
    int width = label_->fontMetrics().horizontalAdvance(label_->text()) + kTextPadding;
    int height = kLineHeight;
    if (width < kMinWidth) {
        width = kMinWidth;
    } else if (width > kStartWidth) {
        // The text is too wide for one line at the largest width, so the word wrap of the label
        // gets the taller box.
        width = kStartWidth;
        height = kTwoLineHeight;
    }
    if (x + width > window->width()) {
        x = window->width() - width - kEdgeInset;
    }
    if (y + height > window->height()) {
        y = y - height - kRiseAbove;
        box_->layout()->setContentsMargins(kMarginsAbove);
    } else {
        y += kExtraGapBelow;
        box_->layout()->setContentsMargins(kMarginsBelow);
    }
    box_->setGeometry(x, y, width, height);
}

void HintPopup::onTimer() {
    // The timer repeats by itself, so it is stopped first and started again only on the way from
    // pending to shown.
    timer_.stop();
    if (box_.isNull() || box_->parentWidget() == nullptr) {
        return;  // its window has gone, or it was already taken down
    }
    // isHidden() tells whether the box itself was hidden, whereas isVisible() would also be false
    // when only its window is not showing.
    if (!box_->isHidden()) {
        detachBox();
        return;
    }
    box_->show();
    // Siblings in the same window would otherwise be able to cover the box.
    box_->raise();
    timer_.setInterval(displayIntervalFor(label_->text()));
    timer_.start();
}

void HintPopup::leave() {
    detachBox();
    timer_.stop();
}

void HintPopup::detachBox() {
    if (!box_.isNull()) {
        box_->hide();
        // Without a parent the box survives the window it was last shown in, and onTimer()
        // recognises it as taken down.
        box_->setParent(nullptr);
    }
}

void HintPopup::applyColours() {
    // Before the first box exists the colours are only remembered; box() calls this again once it
    // has built the frame and label.
    if (box_.isNull()) {
        return;
    }
    box_->setStyleSheet(
        QStringLiteral("QFrame#hintBox { background: %1; border: 1px solid %2; "
                       "border-radius: 3px; } "
                       "QLabel { color: %3; background: transparent; border: none; }")
            .arg(StyleSheetBuilder::cssColour(fill_), StyleSheetBuilder::cssColour(border_),
                 StyleSheetBuilder::cssColour(text_)));
}

void AttachHint(QWidget* control, const QString& text) {
    HintPopup::shared().attach(control, text);
}

void SetHintStyle(int showDelay, int displayTime, bool lengthen, QColor fill, QColor text,
                  QColor border) {
    HintPopup::shared().setStyle(showDelay, displayTime, lengthen, fill, text, border);
}
