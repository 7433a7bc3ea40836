/*
 * Draws list rows and turns mouse events on them into calls to the row actions. Every entry point
 * first reduces the model index to a RowView through rowOf; an index that gives no key falls back
 * to the standard Qt delegate or has no parts. Painting and hit testing take the same rectangle
 * from rowRect and the same style, so a part reacts where it is drawn. Clicks run from editorEvent
 * through partAt to clickPart. Margins and the logo cache are the state kept between calls, apart
 * from the style book pointer.
 */
#include "ui/lists/TRowDelegate.h"

#include "catalogue/TMainFilter.h"
#include "catalogue/TMychannel.h"
#include "catalogue/Tchannel.h"
#include "core/TRConfig.h"
#include "ui/lists/TRowActions.h"
#include "ui/lists/TRowListModel.h"
#include "ui/style/RowPainter.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

TRowDelegate::TRowDelegate(TRowActions& actions, const StyleBook* book, QObject* parent)
    : QStyledItemDelegate(parent), actions_(actions), book_(book) {}

// Keys are bare addresses that are compared and not followed. Null margins erase the entry, which
// gives the same result as storing them, because a lookup of an absent key yields null margins.
void TRowDelegate::setRowMargins(const void* row, QMargins margins) {
    if (margins.isNull()) {
        margins_.remove(row);
    } else {
        margins_.insert(row, margins);
    }
}

TRowDelegate::RowView TRowDelegate::rowOf(const QModelIndex& index) {
    RowView view;
    // The model's type tells whether the row is a station or a filter. Another model, or a
    // position outside the list, leaves the view empty, and callers recognise that by the null
    // key.
    if (const auto* stations = dynamic_cast<const TStationListModel*>(index.model())) {
        if (TMainItem* row = stations->at(index.row())) {
            // Header rows and lines are plain TMainItem objects: they draw but never react.
            const bool station = dynamic_cast<Tchannel*>(row) != nullptr ||
                                 dynamic_cast<TMychannel*>(row) != nullptr;
            view = {&row->style, row->height, row, station ? row : nullptr};
        }
    } else if (const auto* filters = dynamic_cast<const TFilterListModel*>(index.model())) {
        if (const TMainFilter* row = filters->at(index.row())) {
            view = {&row->style, row->height, row, nullptr};
        }
    }
    return view;
}

// Undoes what sizeHint added: a cell 32 high at y 100 with a top margin of 4 gives a rectangle 28
// high at y 104.
QRect TRowDelegate::rowRect(const RowView& row, const QRect& cell) const {
    return cell.marginsRemoved(margins_.value(row.key));
}

QSize TRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const RowView row = rowOf(index);
    if (row.key == nullptr) {
        return QStyledItemDelegate::sizeHint(option, index);
    }
    const QMargins margins = margins_.value(row.key);
    // Only the vertical margins count here: a header of height 28 with 4 above it asks for 32. The
    // width is the one the view offered.
    return {option.rect.width(), row.height + margins.top() + margins.bottom()};
}

// Pictures are cached by file name, so rows naming the same file share one entry. A row without a
// file gets the configured default picture, or a null pixmap while there is no configuration;
// neither goes into the cache.
QPixmap TRowDelegate::logoOf(const TMainItem& row) const {
    const QString file = TRowActions::logoFile(row);
    if (file.isEmpty()) {
        return RConfig != nullptr ? QPixmap::fromImage(RConfig->defDefault) : QPixmap();
    }
    if (const QPixmap* cached = logos_.object(file)) {
        return *cached;
    }
    const QPixmap logo = QPixmap::fromImage(TRowActions::ApplyState(row));
    // The cost in bytes: 64 x 64 at depth 32 gives 16384. The first factor is widened so the
    // product is computed in 64 bits, and depths under 8 count as one byte per pixel.
    const qint64 bytes = qint64(logo.width()) * logo.height() * std::max(logo.depth(), 8) / 8;
    // The cache owns the new pixmap and deletes it at once if its cost exceeds the whole limit, so
    // the local copy is returned and not the cached one. A null picture still costs 1.
    logos_.insert(file, new QPixmap(logo), std::max<qint64>(bytes, 1));
    return logo;
}

void TRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    const RowView row = rowOf(index);
    if (row.key == nullptr || book_ == nullptr) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    paintRow(painter, option, row, index);
}

void TRowDelegate::paintRow(QPainter* painter, const QStyleOptionViewItem& option,
                            const RowView& row, const QModelIndex& index) const {
    RowPainter::RowState state;
    state.text = index.data(Qt::DisplayRole).toString();
    state.hovered = option.state.testFlag(QStyle::State_MouseOver);
    if (state.hovered) {
        const QPoint mouse =
            option.widget != nullptr ? option.widget->mapFromGlobal(QCursor::pos()) : QPoint();
        state.hoveredPart = partAt(option, index, mouse);
    }
    // Station rows carry their own selected and played marks. Filter rows, headers and lines have
    // no station here and take the selection from the view's state instead.
    if (TMainItem* station = row.station) {
        state.selected = station->Selectable;
        state.played = station->Played;
        if (const auto* channel = dynamic_cast<const Tchannel*>(station)) {
            state.desc = channel->Fgenretxt;
            state.ticked = channel->InFavorites;
            state.logo = logoOf(*station);
        } else if (const auto* own = dynamic_cast<const TMychannel*>(station)) {
            state.desc = own->genre;
            state.ticked = own->selectable;
            state.logo = logoOf(*station);
        }
    } else {
        state.selected = option.state.testFlag(QStyle::State_Selected);
    }
    // The painter is the view's and goes on to the next row, so whatever the row painter changes
    // on it is put back.
    painter->save();
    RowPainter(*book_).paint(*painter, rowRect(row, option.rect), *row.style, state);
    painter->restore();
}

QString TRowDelegate::partAt(const QStyleOptionViewItem& option, const QModelIndex& index,
                             QPoint pos) const {
    const RowView row = rowOf(index);
    if (row.key == nullptr || book_ == nullptr) {
        return {};
    }
    return RowPainter(*book_).hitTest(*row.style, rowRect(row, option.rect), pos);
}

bool TRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                               const QStyleOptionViewItem& option, const QModelIndex& index) {
    TMainItem* row = rowOf(index).station;
    const auto type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick;
    // Headers, lines and filter rows have no station, so their events take Qt's normal path, as do
    // events other than the three mouse ones.
    if (row == nullptr || !mouse) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    const auto* click = static_cast<QMouseEvent*>(event);
    const QString part = partAt(option, index, click->position().toPoint());
    if (part.isEmpty()) {
        return true;  // the margin around a row, or a separator line
    }
    if (click->button() == Qt::RightButton) {
        // The menu opens on release; the press is still consumed by the final return.
        if (type == QEvent::MouseButtonRelease) {
            actions_.MousRightClick(row, Qt::RightButton, click->globalPosition().toPoint());
        }
    } else if (click->button() == Qt::LeftButton) {
        if (type == QEvent::MouseButtonRelease) {
            // The first release of a double click passes through here before the double click
            // itself arrives, so the row gets its single click first.
            clickPart(row, part);
        } else if (type == QEvent::MouseButtonDblClick && !isControl(part)) {
            actions_.TwoClick(row);
        }
    }
    return true;
}

// Both editorEvent and clickPart depend on this list. A new control has to be added here too, or a
// click on it would also count as a click on the row.
bool TRowDelegate::isControl(const QString& part) {
    return part == QLatin1String("izb") || part == QLatin1String("info") ||
           part == QLatin1String("selecter");
}

void TRowDelegate::clickPart(TMainItem* row, const QString& part) {
    auto* channel = dynamic_cast<Tchannel*>(row);
    auto* own = dynamic_cast<TMychannel*>(row);
    if (part == QLatin1String("izb") && channel != nullptr) {
        actions_.CheckClick(channel);
    } else if (part == QLatin1String("info") && channel != nullptr) {
        actions_.InfoClick(channel);
    } else if (part == QLatin1String("selecter") && own != nullptr) {
        // A control that does not fit the row's kind, such as "selecter" on a Tchannel, does
        // nothing: the last branch excludes all controls.
        actions_.SetSelect(own);
    } else if (!isControl(part)) {
        actions_.OneClick(row);  // the row's background or a text or picture on it
    }
}
