#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include <vector>

// A list of station names for a plain list view (the alarm's station picker): each entry holds
// only its name, which shares the row's text, and the index of the catalogue station it stands
// for. A list of 50 000 names costs a few bytes an entry instead of one item object each.
//
// Inside a batch (beginBatch ... endBatch) changes emit nothing and the views keep seeing the
// list as it was; at the end they are told the rows appended in one step (or, if the list was
// replaced, one reset). A batch that changes nothing tells them nothing. UI thread.
class StationNameModel : public QAbstractListModel {
public:
    explicit StationNameModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    int count() const { return static_cast<int>(names_.size()); }
    QString name(int row) const;  // empty outside the list
    // The catalogue index of the station at `row`; -1 outside the list.
    int station(int row) const;

    // Appends the name of the next catalogue station: entry k of a list filled only by appends
    // stands for station k.
    void append(const QString& name);
    // Replaces the whole list: entry k shows names[k] and stands for station stations[k] (for
    // station k when `stations` is empty).
    void assign(QStringList names, std::vector<int> stations);
    void clear();

    void beginBatch();
    void endBatch();

private:
    void publish();

    QStringList names_;
    std::vector<int> stations_;  // empty while entry k stands for station k
    int shown_ = 0;              // the entries the views know of
    bool inBatch_ = false;
    bool replaced_ = false;  // assign() inside the open batch
};
