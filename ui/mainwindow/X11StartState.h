#pragma once

class QWidget;

// The state in which an X11 window manager maps a window is the initial state of the window's
// WM_HINTS. Qt writes it only when the program changes the window's state: a window that the
// program minimised and the user then restored through the window manager (its task bar, a
// click) keeps "iconic" there, so once hidden (into the tray) the window would be mapped
// minimised again by its next show. Called just before a window that is not minimised is mapped
// again, this sets the initial state back to normal. Nothing on other platforms, nor for a window
// that has no native window yet. UI thread.
namespace X11StartState {

void startNormal(QWidget& window);

}  // namespace X11StartState
