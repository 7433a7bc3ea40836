/*
 * Presents a vector of row pointers to Qt views as a flat list and announces each change to them.
 * Outside a batch every change sends its own notification; inside one, the first structural change
 * opens a single model reset, which the outermost endBatch closes. Rows are never deleted here, so
 * whoever holds them must keep them alive while they are listed.
 */
#include "ui/TRowListModel.h"

#include "catalogue/TMainFilter.h"
#include "catalogue/TMainItem.h"

#include <QSize>

#include <algorithm>

template <typename Row>
int TRowListModel<Row>::rowCount(const QModelIndex& parent) const {
    // Rows have no children.
    return parent.isValid() ? 0 : count();
}

template <typename Row>
QVariant TRowListModel<Row>::data(const QModelIndex& index, int role) const {
    const Row* row = at(index.row());
    if (row == nullptr || index.parent().isValid()) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return row->name;
        case Qt::SizeHintRole:
            return QSize(0, row->height);
        default:
            return {};
    }
}

// Answers null outside the range, so callers can pass on the -1 of a failed search.
template <typename Row>
Row* TRowListModel<Row>::at(int index) const {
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
    // In A, B, A the search for A stops at distance 3 from rend, giving index 2.
    return found == rows_.rend() ? -1 : static_cast<int>(rows_.rend() - found) - 1;
}

template <typename Row>
int TRowListModel<Row>::insert(int index, Row* row) {
    // Out-of-range positions are pulled in: with three rows, 10 appends at 3 and -5 inserts at 0.
    index = std::clamp(index, 0, count());
    if (inBatch()) {
        startBatchReset();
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
        startBatchReset();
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
    // Removes the first occurrence only; an absent row gives -1, which take rejects.
    return take(indexOf(row)) != nullptr;
}

template <typename Row>
void TRowListModel<Row>::clear() {
    assign({});
}

template <typename Row>
void TRowListModel<Row>::assign(std::vector<Row*> rows) {
    if (inBatch()) {
        startBatchReset();
    } else {
        beginResetModel();
    }
    rows_ = std::move(rows);
    if (!inBatch()) {
        endResetModel();
    }
}

template <typename Row>
void TRowListModel<Row>::refresh(const Row* row) {
    if (resetting_) {
        return;  // the reset at the end of the batch redraws everything
    }
    const int index = indexOf(row);
    if (index >= 0) {
        const QModelIndex changed = this->index(index);
        Q_EMIT dataChanged(changed, changed);
    }
}

template <typename Row>
void TRowListModel<Row>::refreshAll() {
    // An empty list has no first or last index to report.
    if (!resetting_ && count() > 0) {
        Q_EMIT dataChanged(index(0), index(count() - 1));
    }
}

template <typename Row>
void TRowListModel<Row>::beginBatch() {
    ++batchDepth_;
}

template <typename Row>
void TRowListModel<Row>::startBatchReset() {
    // The reset must begin before rows_ changes; a batch without changes sends none.
    if (!resetting_) {
        beginResetModel();
        resetting_ = true;
    }
}

template <typename Row>
void TRowListModel<Row>::endBatch() {
    // Nested batches count down, and a surplus call does nothing. The flag is cleared first, so
    // refreshes made by reset handlers get through.
    if (batchDepth_ > 0 && --batchDepth_ == 0 && resetting_) {
        resetting_ = false;
        endResetModel();
    }
}

// The templates are defined in this source file, so another row type needs its own line here to
// link.
template class TRowListModel<TMainItem>;
template class TRowListModel<TMainFilter>;
