/*
 * Keeps an ordered list of row pointers and tells the views about changes in as few steps as it
 * can. Outside a batch, insert and take announce themselves directly. Inside one, the first change
 * copies the old order into before_, which rowCount and data go on showing while edits go to
 * rows_. When the outermost batch ends, publish compares the two orders, announces the difference
 * and switches the views to rows_; only then are the queued refreshes sent.
 */
#include "ui/lists/TRowListModel.h"

#include "catalogue/TMainFilter.h"
#include "catalogue/TMainItem.h"
#include "catalogue/TMychannel.h"
#include "catalogue/Tchannel.h"

#include <QSize>

#include <algorithm>
#include <utility>

namespace {

// Station and filter rows are the lists' entries; header rows and separator lines are plain
// TMainItem objects.
bool isEntry(const TMainItem& row) {
    return dynamic_cast<const Tchannel*>(&row) != nullptr ||
           dynamic_cast<const TMychannel*>(&row) != nullptr;
}

// Gives the template the same question for filter rows, which are therefore neither headings nor
// silent.
bool isEntry(const TMainFilter&) {
    return true;
}

}  // namespace

template <typename Row>
int TRowListModel<Row>::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent has no children. During a changing batch this is the old
    // number of rows, while count() already gives the new one.
    return parent.isValid() ? 0 : static_cast<int>(shown().size());
}

template <typename Row>
QVariant TRowListModel<Row>::data(const QModelIndex& index, int role) const {
    const std::vector<Row*>& rows = shown();
    if (index.parent().isValid() || index.row() < 0 ||
        index.row() >= static_cast<int>(rows.size())) {
        return {};
    }
    const Row* row = rows[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return row->name;
        case Qt::AccessibleTextRole:
            return speech_ ? speech_(*row) : row->name;
        case HeadingRole:
            // Among rows that are not entries the name decides: with text it is a heading, without
            // text a silent line.
            return !isEntry(*row) && !row->name.isEmpty();
        case SilentRole:
            return !isEntry(*row) && row->name.isEmpty();
        case Qt::SizeHintRole:
            return QSize(0, row->height);
        default:
            return {};
    }
}

template <typename Row>
Row* TRowListModel<Row>::at(int index) const {
    // Accepts -1, so the result of a failed indexOf can be passed straight on, as remove does
    // through take.
    return index >= 0 && index < count() ? rows_[static_cast<std::size_t>(index)] : nullptr;
}

template <typename Row>
int TRowListModel<Row>::indexOf(const Row* row) const {
    const auto found = std::find(rows_.begin(), rows_.end(), row);
    return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

template <typename Row>
int TRowListModel<Row>::lastIndexOf(const Row* row) const {
    const auto found = std::find(rows_.rbegin(), rows_.rend(), row);
    // For the rows A, B, A and a search for A, rend minus found is 3, so the result is 2.
    return found == rows_.rend() ? -1 : static_cast<int>(rows_.rend() - found) - 1;
}

template <typename Row>
int TRowListModel<Row>::insert(int index, Row* row) {
    index = std::clamp(index, 0, count());
    if (inBatch()) {
        // Has to come before rows_ is touched, since it copies the old order for the views.
        beginChange();
    } else {
        beginInsertRows({}, index, index);
    }
    rows_.insert(rows_.begin() + index, row);
    if (!inBatch()) {
        endInsertRows();
    }
    return index;
}

template <typename Row>
Row* TRowListModel<Row>::take(int index) {
    Row* row = at(index);
    if (row == nullptr) {
        return nullptr;
    }
    if (inBatch()) {
        beginChange();
    } else {
        beginRemoveRows({}, index, index);
    }
    rows_.erase(rows_.begin() + index);
    if (!inBatch()) {
        endRemoveRows();
    }
    return row;
}

template <typename Row>
bool TRowListModel<Row>::remove(const Row* row) {
    return take(indexOf(row)) != nullptr;
}

template <typename Row>
void TRowListModel<Row>::clear() {
    assign({});
}

template <typename Row>
void TRowListModel<Row>::assign(std::vector<Row*> rows) {
    // The batch closes when the function returns, after rows_ has been replaced, and that
    // publishes the difference. Within an outer batch, publishing waits for the outer one to end.
    const Batch batch(*this);
    beginChange();
    rows_ = std::move(rows);
}

template <typename Row>
void TRowListModel<Row>::refresh(const Row* row) {
    if (changing_) {
        // The views still see the old order, so a position found now could be wrong for them. The
        // row is looked up again after publishing and skipped if it has left the list.
        refreshed_.push_back(row);
        return;
    }
    const int index = indexOf(row);
    if (index >= 0) {
        const QModelIndex changed = this->index(index);
        Q_EMIT dataChanged(changed, changed);
    }
}

template <typename Row>
void TRowListModel<Row>::refreshAll() {
    if (changing_) {
        refreshedAll_ = true;
    } else if (count() > 0) {
        Q_EMIT dataChanged(index(0), index(count() - 1));
    }
}

template <typename Row>
void TRowListModel<Row>::beginBatch() {
    // Only counts. The copy of the rows waits for the first change, so a batch that changes
    // nothing costs none.
    ++batchDepth_;
}

template <typename Row>
void TRowListModel<Row>::beginChange() {
    if (!changing_) {
        before_ = rows_;
        changing_ = true;
    }
}

template <typename Row>
void TRowListModel<Row>::endBatch() {
    // The order of the tests matters: a call without an open batch stops before the decrement, and
    // an inner end stops after it.
    if (batchDepth_ == 0 || --batchDepth_ > 0 || !changing_) {
        return;
    }
    publish();
    // Swapping with an empty vector gives the memory back, which clear() would not be sure to do.
    std::vector<Row*>().swap(before_);
    // By now publish has cleared changing_ on each of its paths, so these refreshes are emitted
    // and not queued again.
    const std::vector<const Row*> refreshed = std::exchange(refreshed_, {});
    if (std::exchange(refreshedAll_, false)) {
        refreshAll();
    } else {
        for (const Row* row : refreshed) {
            refresh(row);
        }
    }
}

// The rows both lists begin with and end with tell whether only one run of rows came in or went
// out; the views keep everything else they remember about the list.
template <typename Row>
void TRowListModel<Row>::publish() {
    const auto oldCount = static_cast<int>(before_.size());
    const auto newCount = count();
    const int shorter = std::min(oldCount, newCount);
    int head = 0;
    while (head < shorter &&
           before_[static_cast<std::size_t>(head)] == rows_[static_cast<std::size_t>(head)]) {
        ++head;
    }
    int tail = 0;
    // The bound keeps the two runs from overlapping. From A, A to A, A, A the head takes 2 rows
    // and the tail none, leaving one insertion at position 2.
    while (head + tail < shorter && before_[static_cast<std::size_t>(oldCount - 1 - tail)] ==
                                        rows_[static_cast<std::size_t>(newCount - 1 - tail)]) {
        ++tail;
    }
    if (head + tail == oldCount && head + tail == newCount) {
        changing_ = false;  // the same rows in the same order
    } else if (head + tail == oldCount) {
        // From A, B, C to A, X, Y, B, C: head 1 and tail 2 cover the old rows, and rows 1 to 1 + 5
        // - 3 - 1 = 2 are announced.
        beginInsertRows({}, head, head + newCount - oldCount - 1);
        // Switched between the two calls, so that the views see the old rows when the insertion
        // begins and the new ones when it ends. The removal below does the same.
        changing_ = false;
        endInsertRows();
    } else if (head + tail == newCount) {
        beginRemoveRows({}, head, head + oldCount - newCount - 1);
        changing_ = false;
        endRemoveRows();
    } else {
        announceLayout();
    }
}

template <typename Row>
void TRowListModel<Row>::announceLayout() {
    Q_EMIT layoutAboutToBeChanged();
    // Read after the signal, because views may create further persistent indexes in answer to it.
    const QModelIndexList remembered = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(remembered.size());
    for (const QModelIndex& index : remembered) {
        const int place = placeAfter(before_[static_cast<std::size_t>(index.row())], index.row());
        // createIndex makes no range check, whereas index() would still check against the old row
        // count here. A row that has gone gets an invalid index.
        moved << (place >= 0 ? createIndex(place, index.column()) : QModelIndex());
    }
    changing_ = false;
    changePersistentIndexList(remembered, moved);
    Q_EMIT layoutChanged();
}

// A row listed twice keeps the place it had if it still stands there.
template <typename Row>
int TRowListModel<Row>::placeAfter(const Row* row, int oldPlace) const {
    return at(oldPlace) == row ? oldPlace : indexOf(row);
}

// The member definitions live in this source file, so each row type needs an instantiation here. A
// new type also needs a matching isEntry.
template class TRowListModel<TMainItem>;
template class TRowListModel<TMainFilter>;
