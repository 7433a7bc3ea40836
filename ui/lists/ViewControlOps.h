#pragma once

class QAbstractButton;
class QListView;
class QWidget;

// Small operations on the main window's controls as the view controller uses them: any control
// may be missing (null), and the operation then does nothing or answers "none".
namespace viewcontrols {

void setVisible(QWidget* widget, bool visible);
void setEnabled(QWidget* widget, bool enabled);

// Presses or releases a stay-pressed button without running its handler.
void setPressed(QAbstractButton* button, bool pressed);
bool isPressed(const QAbstractButton* button);

// The selected row of a single-selection list, or -1.
int selectedRow(const QListView* view);
// Selects a row; an index outside the list leaves the selection as it is.
void selectRow(QListView* view, int row);

// Shows or hides a station list. A list that is a page of a stacked panel is shown only while its
// page is the current one; the stack shows it when its page comes up.
void showList(QListView* list, bool visible);

// Stores a chosen filter row under `key` unless the settings hold it already: every write flushes
// the settings file to disk, and a click that changes one filter should not wait for three.
void rememberFilterRow(const char* key, int row);

}  // namespace viewcontrols
