/*
 * Separates the entries stored, count(), from the entries announced to the views, shown_. Changes
 * go into the stored lists, and publish() or the reset in assign() then brings shown_ level
 * between Qt's begin and end calls.
 */
#include "ui/lists/StationNameModel.h"

#include <utility>

int StationNameModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_;
}

QVariant StationNameModel::data(const QModelIndex& index, int role) const {
    // Both limits matter: during a batch the stored list may be longer than what the views know,
    // or already shorter.
    if (!index.isValid() || index.row() >= shown_ || index.row() >= count() ||
        (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    return names_.at(index.row());
}

QString StationNameModel::name(int row) const {
    return row >= 0 && row < count() ? names_.at(row) : QString();
}

int StationNameModel::station(int row) const {
    if (row < 0 || row >= count()) {
        return -1;
    }
    return stations_.empty() ? row : stations_[static_cast<std::size_t>(row)];
}

void StationNameModel::append(const QString& name) {
    if (!stations_.empty()) {
        // Taken before the name is added, count() is the new entry's own position, and both lists
        // stay equally long.
        stations_.push_back(count());
    }
    names_.append(name);
    if (!inBatch_) {
        publish();
    }
}

void StationNameModel::assign(QStringList names, std::vector<int> stations) {
    if (names.isEmpty() && names_.isEmpty()) {
        stations_.clear();
        return;  // an empty list emptied again
    }
    if (!inBatch_) {
        beginResetModel();
    }
    names_ = std::move(names);
    stations_ = std::move(stations);
    if (!stations_.empty()) {
        // Fits the numbers to the names: three names with {7, 9} become {7, 9, -1}, and surplus
        // numbers are cut off.
        stations_.resize(static_cast<std::size_t>(names_.size()), -1);
    }
    if (inBatch_) {
        replaced_ = true;
    } else {
        shown_ = count();
        endResetModel();
    }
}

void StationNameModel::clear() {
    assign({}, {});
}

void StationNameModel::beginBatch() {
    inBatch_ = true;
}

void StationNameModel::endBatch() {
    if (inBatch_) {
        inBatch_ = false;
        publish();
    }
}

void StationNameModel::publish() {
    // A replacement needs a reset even if the length is unchanged. Otherwise growth from 3 to 5
    // entries is announced as rows 3 to 4. The exchange also clears the flag for the next batch.
    if (std::exchange(replaced_, false)) {
        beginResetModel();
        shown_ = count();
        endResetModel();
    } else if (count() > shown_) {
        beginInsertRows({}, shown_, count() - 1);
        shown_ = count();
        endInsertRows();
    }
}
