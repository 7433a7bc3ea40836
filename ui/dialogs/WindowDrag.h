#pragma once

#include <Qt>

class QWidget;

// Moving borderless windows by their top bars. The window system performs the move itself, as
// if the window's caption had been grabbed, so snapping and multi-screen rules of the desktop
// apply.

// With the left button, hands `window` to the window system's interactive move.
void startWindowDrag(QWidget* window, Qt::MouseButton button);

// Makes a left-button press on `bar` move the window that holds it.
void attachWindowDrag(QWidget* bar);
