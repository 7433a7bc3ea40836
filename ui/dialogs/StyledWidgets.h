#pragma once

class QFrame;
class QHBoxLayout;
class QListView;
class QPushButton;
class QSize;
class QWidget;

// Makers of the main window's controls, each dressed with its named style of the style book.
namespace styledwidgets {

// A flat button, focused by Tab but not by clicks, that wears the style "<name>Style1"; `stays`
// makes it stay pressed.
QPushButton* makeButton(const char* name, QSize size, QWidget* parent, bool stays = false);
// A plain region wearing `style`.
QFrame* makeRegion(const char* name, const char* style, QWidget* parent = nullptr);
// A row layout filling `owner`, with side margins and spacing between its items.
QHBoxLayout* rowOf(QWidget* owner, int margin, int spacing);
// A frameless list view wearing the list style, read to screen readers row by row
// (SpokenListView).
QListView* makeList(const char* name, QWidget* parent);

}  // namespace styledwidgets
