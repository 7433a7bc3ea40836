#pragma once

#include <QCache>
#include <QHash>
#include <QMargins>
#include <QPixmap>
#include <QStyledItemDelegate>

class StyleBook;
class TMainItem;
class TMainFilter;
class TRowActions;

// Draws the rows of one list box from their row styles in the style book and turns mouse clicks
// on a row's parts into the row operations: a click selects a station row, a double click plays
// it, a right click asks for the station menu, the "izb" box adds or removes the favourite, the
// "info" button opens the information window and the "selecter" box ticks an own station.
// Filter rows only draw; their list's own selection and click signal serve them.
//
// A row is as high as its `height`, plus the margins set for it (the header rows and lines of the
// catalogue list keep a little space above or below them).
class TRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TRowDelegate(TRowActions& actions, const StyleBook* book, QObject* parent = nullptr);

    void setStyleBook(const StyleBook* book) { book_ = book; }
    void setRowMargins(const void* row, QMargins margins);
    // The logo pictures kept for drawing are bounded by their bytes: scrolling through a long
    // list drops the pictures drawn longest ago.
    static constexpr qint64 logoCacheLimitBytes = 24LL * 1024 * 1024;
    qint64 logoCacheBytes() const { return logos_.totalCost(); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The part of a row under a point of the list's viewport ("izb", "info", ... "bg"), empty
    // outside any part.
    QString partAt(const QStyleOptionViewItem& option, const QModelIndex& index, QPoint pos) const;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    struct RowView {
        const QString* style = nullptr;
        int height = 0;
        const void* key = nullptr;
        TMainItem* station = nullptr;  // catalogue, favourites and own-station rows only
    };
    static RowView rowOf(const QModelIndex& index);
    QRect rowRect(const RowView& row, const QRect& cell) const;
    QPixmap logoOf(const TMainItem& row) const;
    void paintRow(QPainter* painter, const QStyleOptionViewItem& option, const RowView& row,
                  const QModelIndex& index) const;
    // The row's own controls; a click anywhere else on the row is a click on the row.
    static bool isControl(const QString& part);
    void clickPart(TMainItem* row, const QString& part);

    TRowActions& actions_;
    const StyleBook* book_;
    QHash<const void*, QMargins> margins_;
    mutable QCache<QString, QPixmap> logos_{logoCacheLimitBytes};
};
