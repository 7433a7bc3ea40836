#pragma once

#include <QPoint>
#include <QRect>

// Keeps a window stuck to the edges of the work area (the screen without panels): a window whose
// edge comes within 20 pixels of a work-area edge is put exactly on it. Only when such a snap
// applied is the window also kept inside the work area, so a window the user places partly off
// screen far from any edge stays where it was put.
class EdgeSnapper {
public:
    static constexpr int kSnapDistance = 20;

    // The position for a window proposed at `proposed` (its size included) in `workArea`.
    static QPoint snapToEdges(const QRect& proposed, const QRect& workArea);
};
