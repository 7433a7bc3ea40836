/*
 * An event filter on every held child swallows its paint events, and redraw() renders the children
 * into a pixmap instead, which paint() copies to the screen. Two regions in owner coordinates
 * decide how much of the pixmap is stale: requested_ holds what the owner asked to repaint for
 * itself, touched_ the children that input events have reached. The owner must therefore send its
 * own updates through ownUpdate(), or they count as changes of the children and cost a redraw.
 */
#include "ui/mainwindow/OverlayPicture.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

OverlayPicture::OverlayPicture(QWidget& owner) : QObject(&owner), owner_(owner) {}

// A hidden owner gets no paint event that would clear requested_, so a rectangle noted then could
// later mask a real change of a child.
void OverlayPicture::ownUpdate(const QRect& rect) {
    if (owner_.isVisible()) {
        requested_ += rect;
        owner_.update(rect);
    }
}

void OverlayPicture::paint(QPainter& painter, const QRegion& region) {
    const qreal ratio = owner_.devicePixelRatioF();
    // Also true on the first call, when the pixmap is still null. The pixmap is kept in device
    // pixels, so a move to a screen with another scale replaces it as well.
    if (picture_.size() != owner_.size() * ratio || picture_.devicePixelRatio() != ratio) {
        picture_ = QPixmap(owner_.size() * ratio);
        picture_.setDevicePixelRatio(ratio);
        picture_.fill(Qt::transparent);  // a picture with an alpha channel
        redraw(owner_.rect());
    } else {
        // If the owner asked for a 10 pixel strip and the event brings a whole button, the button
        // less the strip counts as changed. A touched child counts even inside the strip, where
        // the subtraction alone would lose it.
        const QRegion changed = (region - requested_) + (region & touched_);
        if (!changed.isEmpty()) {
            redraw(wholeChildrenIn(changed));
        }
    }
    requested_ = QRegion();
    // Only the painted part is settled; a touched child outside this region waits for the event
    // that reaches it.
    touched_ -= region;
    setBackgroundsHeld(true);  // also for a child restyled since
    for (const QRect& rect : region) {
        // The source rectangle is in device pixels: at ratio 2, a 20 x 8 rectangle at (10, 5) is
        // read as 40 x 16 at (20, 10).
        painter.drawPixmap(rect.topLeft(), picture_,
                           QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio));
    }
}

// A child changes as a whole: where it has changed in part of its rectangle (the rest being a
// strip the owner asked for), all of it is drawn anew.
QRegion OverlayPicture::wholeChildrenIn(const QRegion& changed) const {
    QRegion whole = changed;
    for (const QPointer<QWidget>& child : held_) {
        // The pointer turns null when a child is deleted, and a hidden child has nothing to draw.
        if (child == nullptr || !child->isVisibleTo(&owner_)) {
            continue;
        }
        const QRect rect(child->mapTo(&owner_, QPoint()), child->size());
        if (changed.intersects(rect)) {
            whole += rect;
        }
    }
    return whole & owner_.rect();
}

void OverlayPicture::redraw(const QRegion& region) {
    // Comes first, so that children added since the last redraw are held too.
    holdDescendants(&owner_);
    QPainter painter(&picture_);
    // Source mode overwrites the old pixels with transparency; drawn with SourceOver, a
    // transparent fill would change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& rect : region) {
        painter.fillRect(rect, Qt::transparent);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The children paint for the picture only.
    drawing_ = true;
    setBackgroundsHeld(false);
    for (QObject* object : owner_.children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child == nullptr || child->isWindow() || child->isHidden()) {
            continue;
        }
        const QRegion part = region.translated(-child->pos()) & child->rect();
        if (!part.isEmpty()) {
            // render() puts the top left of the part's bounding rectangle at the given offset,
            // hence the sum: for a child at x = 100 and a region starting at 130, the part starts
            // at 30 and is drawn at 130.
            child->render(&painter, child->pos() + part.boundingRect().topLeft(), part,
                          QWidget::DrawChildren);
        }
    }
    setBackgroundsHeld(true);
    drawing_ = false;
}

void OverlayPicture::holdDescendants(QWidget* parent) {
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child == nullptr || child->isWindow()) {
            continue;
        }
        // Runs again at each redraw, so a child already held must not be added twice.
        if (std::find(held_.begin(), held_.end(), child) == held_.end()) {
            held_.emplace_back(child);
            child->installEventFilter(this);
        }
        holdDescendants(child);
    }
}

// A styled or filled child paints its background before its paint event: that painting is held
// back too, except while the picture is drawn.
void OverlayPicture::setBackgroundsHeld(bool held) {
    for (const QPointer<QWidget>& child : held_) {
        if (child != nullptr &&
            (child->autoFillBackground() || child->testAttribute(Qt::WA_StyledBackground)) &&
            child->testAttribute(Qt::WA_NoSystemBackground) != held) {
            child->setAttribute(Qt::WA_NoSystemBackground, held);
        }
    }
}

bool OverlayPicture::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Paint:
            // Returning true ends the event here; while drawing_ is set, the paint events come
            // from render() and must get through.
            return !drawing_;
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::HoverMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            auto* child = static_cast<QWidget*>(watched);
            // Only notes the child's whole rectangle and asks for no repaint; the child still gets
            // the event and updates itself if its look changes.
            touched_ += QRect(child->mapTo(&owner_, QPoint()), child->size());
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}
