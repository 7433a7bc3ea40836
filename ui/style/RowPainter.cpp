/*
 * Turns a named row style into rectangles and then either paints the parts in kPaintOrder or walks
 * that list backwards to find the part under a point. Both ways go through partRects(), so what is
 * drawn and what is hit share the same geometry. A child whose name is not in kPaintOrder is
 * neither painted nor hit, though partRects() still reports it. What varies from row to row comes
 * in through RowState; the painter object itself keeps only a reference to the book, which must
 * outlive it.
 */
#include "ui/style/RowPainter.h"

#include "ui/style/StyleBook.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Bottom to top; hit-testing walks it the other way.
const char* const kPaintOrder[] = {"bg",   "selections", "logoicon", "action", "text",
                                   "desc", "duration",   "info",     "izb",    "selecter"};
constexpr qreal kLogoCorner = 4.0;

// Only these two parts depend on the row's state for being drawn at all; for the others the state
// merely changes their content or look.
bool isShown(const QString& part, const RowPainter::RowState& state) {
    if (part == QLatin1String("selections")) {
        return state.selected;
    }
    if (part == QLatin1String("action")) {
        return state.played;
    }
    return true;
}

QString textOf(const QString& part, const RowPainter::RowState& state) {
    if (part == QLatin1String("desc")) {
        return state.desc;
    }
    if (part == QLatin1String("duration")) {
        return state.duration;
    }
    return state.text;
}

// The hot colour follows the hover of the whole row, not of this part, and is used only if the
// style gives a valid one. A fully transparent colour draws nothing.
void paintBrush(QPainter& painter, const QRect& rect, const StyleBook::Child& child, bool hot) {
    const QColor colour = hot && child.hot.isValid() ? child.hot : child.color;
    if (colour.alpha() > 0) {
        painter.fillRect(rect, colour);
    }
}

void paintText(QPainter& painter, const QRect& rect, const StyleBook::Child& child,
               const QString& text) {
    QFont font = painter.font();
    // A size or weight that is not positive leaves that property of the painter's current font
    // alone.
    if (child.fontSize > 0) {
        font.setPixelSize(child.fontSize);
    }
    if (child.fontWeight > 0) {
        font.setWeight(QFont::Weight(child.fontWeight));
    }
    painter.setFont(font);
    painter.setPen(child.color);
    // Text wider than the part ends in an ellipsis, measured with the font set just above.
    const QString elided = painter.fontMetrics().elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, int(child.align), elided);
}

// Fills the rectangle without distorting the logo and cuts off the overhang evenly. A logo of 100
// by 50 in a rectangle of 40 by 40 is scaled to 80 by 40, and the source rectangle starts at x =
// (80 - 40) / 2 = 20.
void paintLogo(QPainter& painter, const QRect& rect, const StyleBook::Child& child,
               const QPixmap& logo) {
    const QPixmap picture = logo.isNull() ? QPixmap::fromImage(child.image) : logo;
    if (picture.isNull()) {
        return;
    }
    QPainterPath clip;
    clip.addRoundedRect(rect, kLogoCorner, kLogoCorner);
    painter.save();
    // Intersecting keeps any clip the caller has set; the save and restore around it stop the
    // rounded clip from cutting the parts painted afterwards.
    painter.setClipPath(clip, Qt::IntersectClip);
    const QPixmap scaled =
        picture.scaled(rect.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawPixmap(rect, scaled,
                       QRect((scaled.width() - rect.width()) / 2,
                             (scaled.height() - rect.height()) / 2, rect.width(), rect.height()));
    painter.restore();
}

// The order of the tests is the priority: for a ticked check box the "on" picture wins over the
// hover picture. A missing variant falls through to the next test and finally to the plain
// picture. The result refers into the style's child, so no image is copied.
const QImage& pictureFor(const QString& part, const StyleBook::Child& child,
                         const RowPainter::RowState& state) {
    const bool toggle = part == QLatin1String("izb") || part == QLatin1String("selecter");
    if (toggle && state.ticked && !child.imageOn.isNull()) {
        return child.imageOn;
    }
    if (state.hoveredPart == part && !child.imageHot.isNull()) {
        return child.imageHot;
    }
    return child.image;
}

}  // namespace

int RowPainter::rowHeight(const QString& style) const {
    const StyleBook::Object* object = book_.find(style);
    return object != nullptr ? object->height : 0;
}

QMap<QString, QRect> RowPainter::partRects(const QString& style, const QRect& row) const {
    QMap<QString, QRect> rects;
    const StyleBook::Object* object = book_.find(style);
    if (object == nullptr) {
        return rects;
    }
    for (const auto& [name, child] : object->children) {
        if (child.geometry.isSet()) {
            // Geometry is resolved against the row's size alone and then moved to its position: a
            // part at (10, 5) in a row whose top left is (0, 120) lands at (10, 125).
            rects.insert(name, child.geometry.resolve(row.size()).translated(row.topLeft()));
        }
    }
    return rects;
}

QString RowPainter::hitTest(const QString& style, const QRect& row, const QPoint& pos) const {
    const QMap<QString, QRect> rects = partRects(style, row);
    for (auto it = std::rbegin(kPaintOrder); it != std::rend(kPaintOrder); ++it) {
        const QString part = QLatin1String(*it);
        // "selections" is passed over so that a selected row reports the same parts as any other.
        // A part the style does not place yields a null rectangle, which contains no point. The
        // row's state is not consulted, so "action" is found even while it is not painted.
        if (part != QLatin1String("selections") && rects.value(part).contains(pos)) {
            return part;
        }
    }
    return {};
}

void RowPainter::paint(QPainter& painter, const QRect& row, const QString& style,
                       const RowState& state) const {
    const StyleBook::Object* object = book_.find(style);
    if (object == nullptr) {
        return;
    }
    const QMap<QString, QRect> rects = partRects(style, row);
    // The helpers change font, pen and render hints, and the caller gets its painter back
    // unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const char* name : kPaintOrder) {
        const QString part = QLatin1String(name);
        const StyleBook::Child* child = object->child(part);
        if (child == nullptr || !rects.contains(part) || !isShown(part, state)) {
            continue;
        }
        const QRect rect = rects.value(part);
        switch (child->kind) {
            case StyleBook::ChildKind::Brush:
                paintBrush(painter, rect, *child, state.hovered);
                break;
            case StyleBook::ChildKind::Text:
            case StyleBook::ChildKind::ButtonText:
                paintText(painter, rect, *child, textOf(part, state));
                break;
            case StyleBook::ChildKind::Image:
                // Only the logo can come from the row itself; other pictures are taken from the
                // style and stretched to their rectangle.
                if (part == QLatin1String("logoicon")) {
                    paintLogo(painter, rect, *child, state.logo);
                } else {
                    painter.drawImage(rect, pictureFor(part, *child, state));
                }
                break;
        }
    }
    painter.restore();
}
