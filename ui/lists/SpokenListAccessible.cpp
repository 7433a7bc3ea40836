/*
 * Presents the view to Qt's accessibility layer as a list that has an interface object for each
 * row asked about. Two numberings meet here: model rows, and item numbers that count the read rows
 * alone; readRows() builds the table between them and itemOf() searches it. Lookups pass through
 * readRows(), which first has watchModel() check that the view still has the same model. A change
 * of rows or of model ends in forget(), which drops the table and the row objects together, so
 * neither outlives the numbering it was made for.
 */
#include "ui/lists/SpokenListAccessible.h"

#include "ui/lists/SpokenListView.h"
#include "ui/lists/TRowListModel.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QWindow>

#include <algorithm>

namespace {

// One read row of a SpokenListView. It follows its row while rows move and is invalid once the
// row or the view is gone.
class SpokenRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    SpokenRowAccessible(SpokenListView* view, const QModelIndex& index)
        : view_(view), index_(index) {}

    // Both halves are needed: the view pointer clears itself when the view is destroyed, and the
    // persistent index turns invalid when its row is removed. The methods that read the row test
    // this first and otherwise return an empty result.
    bool isValid() const override { return view_ != nullptr && index_.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return view_ != nullptr ? view_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(view_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        if (!isValid()) {
            return {};
        }
        switch (kind) {
            case QAccessible::Name:
                return index_.data(Qt::AccessibleTextRole).toString();
            case QAccessible::Description:
                return index_.data(Qt::AccessibleDescriptionRole).toString();
            default:
                return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        // visualRect() answers in viewport coordinates while accessibility clients expect screen
        // coordinates, so the corner is mapped and the size kept.
        const QRect cell = view_->visualRect(index_);
        return QRect(view_->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::Role role() const override {
        return heading() ? QAccessible::Heading : QAccessible::ListItem;
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const QRect cell = view_->visualRect(index_);
        state.invisible = !view_->isVisible();
        // A row scrolled out of the viewport still exists as an item; it is marked offscreen, not
        // invisible.
        state.offscreen = !view_->viewport()->rect().intersects(cell);
        // A heading gets none of the focus and selection states, in line with actionNames() and
        // doAction(), which offer it no actions.
        if (!heading()) {
            state.focusable = true;
            state.selectable = view_->selectionMode() != QAbstractItemView::NoSelection;
            state.focused = view_->hasFocus() && view_->currentIndex() == index_;
            state.selected =
                view_->selectionModel() != nullptr && view_->selectionModel()->isSelected(index_);
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast has to happen before the conversion to void*: the action interface is the
        // second base class, so its address may differ from that of the object itself.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        return heading() ? QStringList() : QStringList{pressAction(), setFocusAction()};
    }
    void doAction(const QString& name) override {
        if (!isValid() || heading()) {
            return;
        }
        // Either action moves the focus and the current row; press then activates the row as well.
        // Focus comes first because the view's currentChanged() announces a row only while the
        // view has the focus.
        view_->setFocus();
        view_->setCurrentIndex(index_);
        if (name == pressAction()) {
            view_->activateRow(index_);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    bool heading() const {
        // An invalid row counts as no heading, so callers need not check the index before asking.
        return isValid() && index_.data(TStationListModel::HeadingRole).toBool();
    }

    QPointer<SpokenListView> view_;
    QPersistentModelIndex index_;
};

}  // namespace

SpokenListAccessible::SpokenListAccessible(SpokenListView* view)
    : QAccessibleWidget(view, QAccessible::List) {}

SpokenListAccessible::~SpokenListAccessible() {
    // The row objects are registered with Qt under their ids, so they are deleted here explicitly;
    // dropping the hash alone would leave them registered.
    forget();
}

void SpokenListAccessible::install() {
    // The initialiser of a function-local static runs once, so creating further views does not
    // install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&SpokenListAccessible::create);
        return true;
    }();
    (void)installed;
}

QAccessibleInterface* SpokenListAccessible::create(const QString& className, QObject* object) {
    if (className == QLatin1String("SpokenListView")) {
        return new SpokenListAccessible(static_cast<SpokenListView*>(object));
    }
    // Null tells Qt that this factory does not handle the class, and the search for an interface
    // goes on elsewhere.
    return nullptr;
}

int SpokenListAccessible::itemOfRow(SpokenListView& view, int row) {
    auto* list = dynamic_cast<SpokenListAccessible*>(QAccessible::queryAccessibleInterface(&view));
    return list != nullptr ? list->itemOf(row) : -1;
}

SpokenListView* SpokenListAccessible::view() const {
    return static_cast<SpokenListView*>(widget());
}

int SpokenListAccessible::childCount() const {
    return int(readRows().size());
}

// Takes an item number, not a model row. With read rows {0, 2, 3}, child(1) stands for model row
// 2. An object already made for that row is returned again, so a client keeps meeting the same
// interface until forget() runs.
QAccessibleInterface* SpokenListAccessible::child(int index) const {
    const QVector<int>& rows = readRows();
    if (index < 0 || index >= rows.size()) {
        return nullptr;
    }
    const int row = rows[index];
    if (const auto made = items_.constFind(row); made != items_.constEnd()) {
        return QAccessible::accessibleInterface(*made);
    }
    auto* item = new SpokenRowAccessible(view(), view()->model()->index(row, 0));
    // Registering hands the object to Qt's cache; the hash keeps just the id, through which
    // forget() later deletes it.
    items_.insert(row, QAccessible::registerAccessibleInterface(item));
    return item;
}

int SpokenListAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (child == nullptr) {
        return -1;
    }
    for (auto it = items_.constBegin(); it != items_.constEnd(); ++it) {
        if (QAccessible::accessibleInterface(it.value()) == child) {
            return itemOf(it.key());
        }
    }
    return -1;
}

QAccessibleInterface* SpokenListAccessible::focusChild() const {
    const QModelIndex current = view()->currentIndex();
    if (!view()->hasFocus() || !current.isValid()) {
        return nullptr;
    }
    // A current row that is not read has item number -1, for which child() returns null.
    return child(itemOf(current.row()));
}

QAccessibleInterface* SpokenListAccessible::childAt(int x, int y) const {
    const QPoint at = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = view()->indexAt(at);
    return index.isValid() ? child(itemOf(index.row())) : nullptr;
}

int SpokenListAccessible::itemOf(int row) const {
    const QVector<int>& rows = readRows();
    // The binary search relies on rows_ being ascending, which the upward scan in readRows()
    // ensures. With {0, 2, 3}, row 2 gives item 1; row 1 lands on the entry 2, which differs, and
    // gives -1.
    const auto found = std::lower_bound(rows.begin(), rows.end(), row);
    return found != rows.end() && *found == row ? int(found - rows.begin()) : -1;
}

const QVector<int>& SpokenListAccessible::readRows() const {
    // This comes before the rowsKnown_ test because a newly set model clears that flag; the other
    // way round, the rows of the previous model would be returned once more.
    watchModel();
    if (!rowsKnown_) {
        rows_.clear();
        if (const QAbstractItemModel* model = view()->model()) {
            for (int row = 0; row < model->rowCount(); ++row) {
                if (!model->index(row, 0).data(TStationListModel::SilentRole).toBool()) {
                    rows_.append(row);
                }
            }
        }
        rowsKnown_ = true;
    }
    return rows_;
}

// Whatever changes the rows renumbers the items: they are made anew when next asked for.
void SpokenListAccessible::watchModel() const {
    QAbstractItemModel* model = view()->model();
    if (model == watched_) {
        return;
    }
    // Signals of the old model say nothing about its replacement, so the switch itself must drop
    // the items. The guarded pointer is null if the old model has been destroyed, and then there
    // is nothing to disconnect.
    forget();
    if (watched_ != nullptr) {
        QObject::disconnect(watched_, nullptr, &watcher_, nullptr);
    }
    watched_ = model;
    if (model == nullptr) {
        return;
    }
    const auto changed = [this] { forget(); };
    // Using watcher_ as the context ties these connections to this object's lifetime, so the
    // captured pointer is not called after destruction, and lets the disconnect above remove them
    // all at once.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &watcher_, changed);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, &watcher_, changed);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, &watcher_, changed);
    QObject::connect(model, &QAbstractItemModel::modelReset, &watcher_, changed);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, &watcher_, changed);
}

void SpokenListAccessible::forget() const {
    for (const QAccessible::Id id : std::as_const(items_)) {
        QAccessible::deleteAccessibleInterface(id);
    }
    items_.clear();
    rows_.clear();
    rowsKnown_ = false;
}
