/*
 * Wraps widget calls in null checks, so that callers such as startOff can run through a row of
 * controls without checks of their own. The functions keep no state; rememberFilterRow alone
 * reaches beyond the widgets, to the settings in RConfig.
 */
#include "ui/lists/ViewControlOps.h"

#include "core/TRConfig.h"

#include <QAbstractButton>
#include <QListView>
#include <QStackedWidget>

namespace viewcontrols {

void setVisible(QWidget* widget, bool visible) {
    if (widget != nullptr) {
        widget->setVisible(visible);
    }
}

void setEnabled(QWidget* widget, bool enabled) {
    if (widget != nullptr) {
        widget->setEnabled(enabled);
    }
}

void setPressed(QAbstractButton* button, bool pressed) {
    if (button != nullptr) {
        // Signals are blocked only until the end of this block, so later clicks are heard again.
        const QSignalBlocker quiet(button);
        button->setChecked(pressed);
    }
}

bool isPressed(const QAbstractButton* button) {
    return button != nullptr && button->isChecked();
}

int selectedRow(const QListView* view) {
    if (view == nullptr || view->selectionModel() == nullptr) {
        return -1;
    }
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void selectRow(QListView* view, int row) {
    // The range is checked first because an invalid index would clear the current row.
    if (view == nullptr || view->model() == nullptr || row < 0 ||
        row >= view->model()->rowCount()) {
        return;
    }
    view->setCurrentIndex(view->model()->index(row, 0));
}

void showList(QListView* list, bool visible) {
    if (list == nullptr) {
        return;
    }
    const auto* stack = qobject_cast<QStackedWidget*>(list->parentWidget());
    if (!visible || stack == nullptr || stack->currentWidget() == list) {
        list->setVisible(visible);
    }
}

void rememberFilterRow(const char* key, int row) {
    if (RConfig == nullptr) {
        return;
    }
    try {
        // The default is chosen to differ from the row, so a missing key never looks stored
        // already: for row 0 it reads as 1, and 0 is written.
        if (RConfig->ReadInteger(QLatin1String(key), row + 1) == row) {
            return;
        }
    } catch (const std::exception&) {
        // A value of another kind, or an unreadable file: the write below replaces it.
    }
    RConfig->WriteInteger(QLatin1String(key), row);
}

}  // namespace viewcontrols
