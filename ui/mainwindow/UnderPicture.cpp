/*
 * Caches what lies beneath a widget as one pixmap. paint() rebuilds it when it is stale or the
 * pixel ratio has changed, then copies the requested part. Rebuilding renders the layers from
 * bottom to top and starts watching each of them. A later change in a watched widget only marks
 * the picture stale and asks the owner to repaint, so several changes before that paint cost one
 * rebuild.
 */
#include "ui/mainwindow/UnderPicture.h"

#include <QEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>

UnderPicture::UnderPicture(QWidget& owner) : QObject(&owner), owner_(owner) {
    // The owner is watched as well, since moving or resizing it changes what lies beneath.
    owner_.installEventFilter(this);
}

void UnderPicture::paint(QPainter& painter, const QRegion& region) {
    if (stale_ || picture_.devicePixelRatio() != owner_.devicePixelRatioF()) {
        draw();
    }
    const qreal ratio = picture_.devicePixelRatio();
    const QPainter::CompositionMode mode = painter.compositionMode();
    // Source mode replaces the old pixels together with their alpha; normal blending would let
    // earlier content show through translucent parts.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& rect : region) {
        // The source rectangle is in the picture's device pixels: at ratio 1.5, x 10 and width 20
        // become 15 and 30.
        painter.drawPixmap(rect.topLeft(), picture_,
                           QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio));
    }
    painter.setCompositionMode(mode);
}

// Bottom to top, as the window paints them: each ancestor's own background, then its children
// that lie below the next ancestor (or the owner) and overlap the owner, with their children.
std::vector<UnderPicture::Layer> UnderPicture::layersBeneath() const {
    std::vector<QWidget*> chain;
    // Collects the parents up to and including the window; an owner that is itself a window has
    // none.
    for (QWidget* widget = &owner_; !widget->isWindow(); widget = widget->parentWidget()) {
        chain.push_back(widget->parentWidget());
    }
    std::reverse(chain.begin(), chain.end());
    const QWidget* window = owner_.window();
    const QRect ownerRect(owner_.mapTo(window, QPoint()), owner_.size());
    std::vector<Layer> layers;
    for (std::size_t level = 0; level < chain.size(); ++level) {
        QWidget* ancestor = chain[level];
        // An ancestor is drawn without its children, because some of them lie above the owner. The
        // ones below are added separately.
        layers.push_back({ancestor, {}});
        const QObject* above = level + 1 < chain.size() ? chain[level + 1] : &owner_;
        for (QObject* child : ancestor->children()) {
            // Children are stored from bottom to top, so those after this one are above the
            // owner's branch.
            if (child == above) {
                break;
            }
            auto* sibling = qobject_cast<QWidget*>(child);
            if (sibling != nullptr && !sibling->isWindow() && !sibling->isHidden() &&
                QRect(sibling->mapTo(window, QPoint()), sibling->size()).intersects(ownerRect)) {
                layers.push_back({sibling, QWidget::DrawChildren});
            }
        }
    }
    return layers;
}

void UnderPicture::draw() {
    const qreal ratio = owner_.devicePixelRatioF();
    picture_ = QPixmap(owner_.size() * ratio);
    picture_.setDevicePixelRatio(ratio);
    picture_.fill(Qt::transparent);
    QPainter painter(&picture_);
    const QWidget* window = owner_.window();
    const QPoint ownerAt = owner_.mapTo(window, QPoint());
    // Rendering sends paint events to the layers; they are not changes of their look.
    drawing_ = true;
    for (const Layer& layer : layersBeneath()) {
        const QPoint layerAt = layer.widget->mapTo(window, QPoint()) - ownerAt;
        // With the owner at (50, 10) in the window, the window's layerAt is (-50, -10) and its
        // source starts at (50, 10), which lands at (0, 0) in the picture.
        const QRect source = QRect(-layerAt, owner_.size()).intersected(layer.widget->rect());
        // render() takes an empty region to mean the whole widget, so such a layer must be
        // skipped.
        if (!source.isEmpty()) {
            layer.widget->render(&painter, layerAt + source.topLeft(), QRegion(source),
                                 layer.flags);
        }
        watch(layer.widget);
    }
    drawing_ = false;
    stale_ = false;
}

void UnderPicture::watch(QWidget* widget) {
    // Each rebuild comes through here again; the search keeps the list from growing with repeats.
    if (std::find(watched_.begin(), watched_.end(), widget) == watched_.end()) {
        watched_.emplace_back(widget);
        widget->installEventFilter(this);
    }
}

bool UnderPicture::eventFilter(QObject* watched, QEvent* event) {
    if (drawing_) {
        return false;
    }
    switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
        case QEvent::ZOrderChange:
        case QEvent::StyleChange:
        case QEvent::PaletteChange:
        case QEvent::FontChange:
        case QEvent::EnabledChange:
        case QEvent::DynamicPropertyChange:
            if (!stale_) {
                stale_ = true;
                owner_.update();
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}
