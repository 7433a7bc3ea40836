#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRegion>

#include <vector>

class QPainter;
class QWidget;

// A picture of a widget's children (with theirs), for a widget that repaints parts of itself
// every frame beneath children that stay the same: the widget paints the picture over its own
// content and the children's own painting is held back, so that a frame costs no style-sheet
// painting of the buttons over it.
// The widget asks for its own repaints with ownUpdate(). Where a paint event brings more than
// that, something else changed there (a child's look, a child shown or hidden, the window shown)
// and the picture is drawn anew there first; so it is where the pointer or the keyboard has just
// reached a child (its hover or pressed look may change in a part only).
class OverlayPicture : public QObject {
public:
    explicit OverlayPicture(QWidget& owner);

    // update(rect) of the owner for a change of its own content.
    void ownUpdate(const QRect& rect);
    // Paints the children within `region` (owner coordinates) over what is there.
    void paint(QPainter& painter, const QRegion& region);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRegion wholeChildrenIn(const QRegion& changed) const;
    void redraw(const QRegion& region);
    void holdDescendants(QWidget* parent);
    void setBackgroundsHeld(bool held);

    QWidget& owner_;
    QPixmap picture_;
    QRegion requested_;
    QRegion touched_;
    bool drawing_ = false;
    std::vector<QPointer<QWidget>> held_;
};
