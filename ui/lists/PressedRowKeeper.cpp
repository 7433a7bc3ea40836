#include "ui/lists/PressedRowKeeper.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>

PressedRowKeeper::PressedRowKeeper(QAbstractItemView& view)
    : QObject(&view), view_(view), viewport_(view.viewport()) {
    viewport_->installEventFilter(this);
}

// Only mouse events are looked at: the viewport also has events while the view is being
// destroyed, when the view must not be asked anything.
bool PressedRowKeeper::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
         type != QEvent::MouseButtonRelease && type != QEvent::MouseMove) ||
        forwarding_ || watched != viewport_) {
        return false;
    }
    const auto& mouse = *static_cast<QMouseEvent*>(event);
    QPoint shift = heldShift_;
    if (type == QEvent::MouseMove) {
        if (shift.isNull() || mouse.buttons() == Qt::NoButton) {
            return false;  // hovering, or a drag from where the row was pressed
        }
    } else if (shift.isNull()) {
        shift = displacement(mouse);
    }
    if (type == QEvent::MouseButtonPress) {
        if (shift.isNull()) {
            rememberPress(mouse);
        }
        heldShift_ = shift;
    } else if (type == QEvent::MouseButtonRelease) {
        heldShift_ = {};
    }
    if (shift.isNull()) {
        return false;
    }
    forward(mouse, shift);
    return true;
}

QPoint PressedRowKeeper::displacement(const QMouseEvent& event) const {
    const QPoint at = event.position().toPoint();
    if (!pressed_.isValid()) {
        return {};
    }
    const bool sameClick = event.type() != QEvent::MouseButtonPress ||
                           sincePress_.elapsed() <= QApplication::doubleClickInterval();
    if (!sameClick || (at - pressedAt_).manhattanLength() > QApplication::startDragDistance() ||
        view_.indexAt(at) == pressed_) {
        return {};
    }
    return spotIn(view_.visualRect(pressed_)) - pressedAt_;
}

void PressedRowKeeper::rememberPress(const QMouseEvent& event) {
    pressedAt_ = event.position().toPoint();
    pressed_ = view_.indexAt(pressedAt_);
    const QRect row = view_.visualRect(pressed_);
    fromRight_ = pressedAt_.x() > row.center().x();
    withinRow_ = {fromRight_ ? row.right() - pressedAt_.x() : pressedAt_.x() - row.left(),
                  pressedAt_.y() - row.top()};
    sincePress_.start();
}

// The spot is measured from the nearer side of the row, so that a button drawn at its right end
// stays under it when the row grows or shrinks (a scroll bar that came or went).
QPoint PressedRowKeeper::spotIn(const QRect& row) const {
    return {fromRight_ ? row.right() - withinRow_.x() : row.left() + withinRow_.x(),
            row.top() + withinRow_.y()};
}

// The event goes to the view where the row now is; its place on the screen stays the pointer's,
// so that a menu opens under the pointer.
void PressedRowKeeper::forward(const QMouseEvent& event, QPoint by) {
    QMouseEvent moved(event.type(), event.position() + by, event.scenePosition() + by,
                      event.globalPosition(), event.button(), event.buttons(), event.modifiers(),
                      event.pointingDevice());
    forwarding_ = true;
    QCoreApplication::sendEvent(viewport_, &moved);
    forwarding_ = false;
}
