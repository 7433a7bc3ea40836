#pragma once

// What the window system lets the program know and do about where its windows are. X11 (and the
// offscreen platform of the tests) gives every window an absolute position that the program may
// read and set. Wayland gives clients none: the compositor alone places windows, a window is
// moved only by the compositor's interactive move (startSystemMove), and a position read back is
// always 0, 0. Features built on positions (position memory, edge snapping) step aside there.
namespace WindowSystem {

// False under Wayland.
bool positionsKnown();

}  // namespace WindowSystem
