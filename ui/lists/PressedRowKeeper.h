#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QRect>

class QAbstractItemView;
class QMouseEvent;
class QWidget;

// Keeps the clicks of a station list on the row they began on. A list view takes a release, a
// second press or a double click for the row under the pointer at that moment; when the list
// changes in between (a catalogue load hands its rows over, a favourite comes in above) the row
// that was pressed may have moved away from under a pointer that did not move, and the view
// would play, or open the menu of, whatever row lies there now, or take the double click for a
// new press. The keeper hands such an event to the row pressed, at the same spot within the row,
// wherever the row now is. A pointer that moved, a row that left the list and a second click
// after the double-click interval are left to the view.
class PressedRowKeeper : public QObject {
public:
    // Watches the view's viewport; the keeper belongs to the view.
    explicit PressedRowKeeper(QAbstractItemView& view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // How far the row pressed moved from under the pointer; null when it did not or when the
    // event is not part of the click that pressed it.
    QPoint displacement(const QMouseEvent& event) const;
    void rememberPress(const QMouseEvent& event);
    QPoint spotIn(const QRect& row) const;  // where the press was, in the row's rectangle now
    void forward(const QMouseEvent& event, QPoint by);

    QAbstractItemView& view_;
    QWidget* viewport_;
    QPersistentModelIndex pressed_;  // follows the row when rows come in or go out around it
    QPoint pressedAt_;               // in the viewport
    QPoint withinRow_;               // the press's spot in the row: from its top and nearer side
    bool fromRight_ = false;
    QElapsedTimer sincePress_;
    QPoint heldShift_;  // the shift of a press handed on, kept until its release
    bool forwarding_ = false;
};
