#pragma once

#include <QAbstractListModel>

#include <functional>
#include <vector>

class TMainItem;
class TMainFilter;

// A list box's content: pointers to rows in display order. The rows belong to the catalogue
// controller (or to the view for its fixed rows); the model never owns or frees them.
//
// Inside a batch (beginBatch ... endBatch, nestable) changes of the order emit nothing: the views
// keep seeing the rows as they were, and at the end they are told the difference in one step, so
// that rebuilding a list of 50 000 rows costs one redraw instead of one signal per row. The model
// never resets: a batch that leaves the rows as they were tells the views nothing, one that only
// adds or only takes out one run of rows says so, and any other change is a layout change in
// which the views' remembered rows (the pressed, current, hovered and hidden ones) follow their
// row to its new place. So a click or double click on a row survives a batch that keeps the row.
template <typename Row>
class TRowListModel : public QAbstractListModel {
public:
    // Keeps a batch open for one scope and closes it however the scope ends.
    class Batch {
    public:
        explicit Batch(TRowListModel& model) : model_(model) { model_.beginBatch(); }
        ~Batch() { model_.endBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        TRowListModel& model_;
    };

    // What a screen reader learns of a row beside its text (Qt::AccessibleTextRole): whether it
    // is a header row, and whether it is a separator line that it does not read at all.
    static constexpr int HeadingRole = Qt::UserRole + 1;
    static constexpr int SilentRole = Qt::UserRole + 2;

    explicit TRowListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    // How a row is read (Qt::AccessibleTextRole); without it, its name.
    void setSpeech(std::function<QString(const Row&)> speech) { speech_ = std::move(speech); }

    // What the views see: inside a batch that changed the order, the rows as they were before it.
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The rows themselves, changes of an open batch included.
    int count() const { return static_cast<int>(rows_.size()); }
    Row* at(int index) const;               // nullptr outside the list
    int indexOf(const Row* row) const;      // first position, searched from the top; -1 if absent
    int lastIndexOf(const Row* row) const;  // searched from the bottom; -1 if absent
    bool contains(const Row* row) const { return indexOf(row) >= 0; }

    // Inserts at index (clamped to 0..count) and returns the index used.
    int insert(int index, Row* row);
    void append(Row* row) { insert(count(), row); }
    // Takes the row at index out of the list (nothing outside the list).
    Row* take(int index);
    bool remove(const Row* row);  // takes the row out if it is in the list
    void clear();
    // Replaces the whole content in one step (telling the views only the difference).
    void assign(std::vector<Row*> rows);
    // Tells the views that a row changed (a mark or its text), without touching the order.
    void refresh(const Row* row);
    void refreshAll();

    void beginBatch();
    void endBatch();
    bool inBatch() const { return batchDepth_ > 0; }

    const std::vector<Row*>& rows() const { return rows_; }

private:
    const std::vector<Row*>& shown() const { return changing_ ? before_ : rows_; }
    void beginChange();  // before each change of the order inside a batch
    void publish();      // the end of a batch that changed the order
    void announceLayout();
    int placeAfter(const Row* row, int oldPlace) const;  // -1 when the row left the list

    std::function<QString(const Row&)> speech_;
    std::vector<Row*> rows_;
    std::vector<Row*> before_;  // the rows the views see while a batch changes rows_
    // Rows refreshed while a batch changes the order: they are redrawn once the views see the
    // new order.
    std::vector<const Row*> refreshed_;
    int batchDepth_ = 0;
    bool changing_ = false;
    bool refreshedAll_ = false;
};

using TStationListModel = TRowListModel<TMainItem>;
using TFilterListModel = TRowListModel<TMainFilter>;

extern template class TRowListModel<TMainItem>;
extern template class TRowListModel<TMainFilter>;
