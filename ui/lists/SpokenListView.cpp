#include "ui/lists/SpokenListView.h"

#include "ui/lists/SpokenListAccessible.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>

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

// Rows of a list without selection (the station lists) are not made current by a click in
// QAbstractItemView: the row clicked becomes the current one, for Enter to play it.
void SpokenListView::mousePressEvent(QMouseEvent* event) {
    QListView::mousePressEvent(event);
    const QModelIndex clicked = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && clicked.isValid() && clicked != currentIndex() &&
        selectionModel() != nullptr) {
        selectionModel()->setCurrentIndex(clicked, QItemSelectionModel::NoUpdate);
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
