#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVector>

class QAbstractItemModel;
class SpokenListView;

// What a screen reader sees of a SpokenListView: a list whose items are the model's rows that
// are read (not TRowListModel::SilentRole), each named by Qt::AccessibleTextRole, a heading where
// TRowListModel::HeadingRole says so, with the actions "press" (activates the row, as Enter does)
// and "set focus". Items are made when asked for and dropped whenever the model's rows change,
// as Qt's own item views do. UI thread.
class SpokenListAccessible : public QAccessibleWidget {
public:
    explicit SpokenListAccessible(SpokenListView* view);
    ~SpokenListAccessible() override;
    SpokenListAccessible(const SpokenListAccessible&) = delete;
    SpokenListAccessible& operator=(const SpokenListAccessible&) = delete;

    // Makes Qt use this class for every SpokenListView; the first call does it.
    static void install();
    // The item number of the view's model row `row`; -1 for a row that is not read.
    static int itemOfRow(SpokenListView& view, int row);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    int itemOf(int row) const;

private:
    static QAccessibleInterface* create(const QString& className, QObject* object);
    SpokenListView* view() const;
    const QVector<int>& readRows() const;
    void watchModel() const;
    void forget() const;

    mutable QPointer<QAbstractItemModel> watched_;
    mutable QObject watcher_;    // holds the connections to the watched model
    mutable QVector<int> rows_;  // the model rows that are read, in order
    mutable bool rowsKnown_ = false;
    mutable QHash<int, QAccessible::Id> items_;  // the items made, by model row
};
