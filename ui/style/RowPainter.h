#pragma once

#include <QMap>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;
class StyleBook;

// Draws one list row from a row style of the style book and finds the row part under a point.
// A row style ("itemchans", "itemmychannel", "itemfilters", "itemstaticradio", ...) holds its
// row height and its parts as children placed inside the row:
//   "bg"          brush covering the row (its hot colour under the mouse)
//   "selections"  brush shown while the row is selected
//   "logoicon"    the station logo (the style's picture when the row has none)
//   "action"      the playing mark, shown while the row plays
//   "text", "desc", "duration"  the row's texts
//   "info"        the information button
//   "izb", "selecter"  check boxes (favourite mark, own-station selection): "on" picture when
//   ticked
// Lists draw rows through a delegate; no widget exists per row.
class RowPainter {
public:
    struct RowState {
        QString text, desc, duration;
        QPixmap logo;
        bool selected = false;
        bool played = false;
        bool ticked = false;   // "izb" / "selecter"
        bool hovered = false;  // the mouse is over the row
        QString hoveredPart;   // the part under the mouse, as hitTest names it
    };

    explicit RowPainter(const StyleBook& book) : book_(book) {}

    int rowHeight(const QString& style) const;  // 0 for an unknown style
    // The rectangles of the style's placed parts inside the row.
    QMap<QString, QRect> partRects(const QString& style, const QRect& row) const;
    // The topmost part under pos ("izb", "info", ... down to "bg"); empty outside every part.
    QString hitTest(const QString& style, const QRect& row, const QPoint& pos) const;
    void paint(QPainter& painter, const QRect& row, const QString& style,
               const RowState& state) const;

private:
    const StyleBook& book_;
};
