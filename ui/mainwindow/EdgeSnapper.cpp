/*
 * Moves the window's top-left corner only, trying left, right, top and bottom in that order, so
 * the later edge wins on each axis.
 */
#include "ui/mainwindow/EdgeSnapper.h"

#include <algorithm>

QPoint EdgeSnapper::snapToEdges(const QRect& proposed, const QRect& workArea) {
    // QRect's right() and bottom() are one pixel inside; snapping works on the outer edges.
    const int L = workArea.left(), T = workArea.top();
    const int R = workArea.left() + workArea.width(), B = workArea.top() + workArea.height();
    const int w = proposed.width(), h = proposed.height();
    int x = proposed.x(), y = proposed.y();
    bool snapped = false;
    if (x <= L + kSnapDistance) {
        x = L;
        snapped = true;
    }
    // In a work area from 0 to 1920, a 300 wide window snaps from x = 1600 on (1600 + 300 = 1900)
    // and lands at 1620.
    if (x + w >= R - kSnapDistance) {
        x = R - w;
        snapped = true;
    }
    if (y <= T + kSnapDistance) {
        y = T;
        snapped = true;
    }
    if (y + h >= B - kSnapDistance) {
        y = B - h;
        snapped = true;
    }
    if (snapped) {
        // The outer max has the last word: a window wider or taller than the work area ends with
        // its left or top edge on L or T, although the right or bottom test has just moved it past
        // them.
        x = std::max(std::min(x, R - w), L);
        y = std::max(std::min(y, B - h), T);
    }
    return {x, y};
}
