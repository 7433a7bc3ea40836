#include "ui/SpokenListView.h"

#include "ui/SpokenListAccessible.h"

#include <QAccessible>
#include <QKeyEvent>

SpokenListView::SpokenListView(QWidget* parent) : QListView(parent) {
    SpokenListAccessible::install();
}

void SpokenListView::activateRow(const QModelIndex& index) {
    if (index.isValid() && index.model() == model()) {
        Q_EMIT rowActivated(index);
    }
}

// QListView's own announcement numbers the rows as the model does, separators included, which
// would point a screen reader at the wrong item: this one numbers the read rows only.
void SpokenListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QAbstractItemView::currentChanged(current, previous);
    if (!QAccessible::isActive() || !current.isValid() || !hasFocus()) {
        return;
    }
    const int item = SpokenListAccessible::itemOfRow(*this, current.row());
    if (item >= 0) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(item);
        QAccessible::updateAccessibility(&focus);
    }
}

void SpokenListView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && state() != EditingState && currentIndex().isValid()) {
        activateRow(currentIndex());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}
