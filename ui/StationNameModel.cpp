/*
 * Serves station names to a view, with an optional station number for each row. While stations_ is
 * empty, a row is its own number. Between beginBatch() and endBatch() one model reset stays open,
 * so changes made there send no signals of their own.
 */
#include "ui/StationNameModel.h"

int StationNameModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant StationNameModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count() ||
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
        // count() is still the number of the new row here, because the name is added only
        // afterwards.
        stations_.push_back(count());
    }
    if (inBatch_) {
        names_.append(name);
        return;
    }
    beginInsertRows({}, count(), count());
    names_.append(name);
    endInsertRows();
}

void StationNameModel::assign(QStringList names, std::vector<int> stations) {
    // Within a batch the reset is already open and must not be begun or ended a second time.
    const bool batch = inBatch_;
    if (!batch) {
        beginResetModel();
    }
    names_ = std::move(names);
    stations_ = std::move(stations);
    if (!stations_.empty()) {
        // Keeps one number for each name: three names with {5} become {5, -1, -1}, and surplus
        // numbers are cut off.
        stations_.resize(static_cast<std::size_t>(names_.size()), -1);
    }
    if (!batch) {
        endResetModel();
    }
}

void StationNameModel::clear() {
    assign({}, {});
}

void StationNameModel::beginBatch() {
    if (!inBatch_) {
        beginResetModel();
        inBatch_ = true;
    }
}

void StationNameModel::endBatch() {
    if (inBatch_) {
        inBatch_ = false;
        endResetModel();
    }
}
