/*
 * Picks one work area, settles the height and only then the position, since the vertical place
 * depends on the final height. The stored width is never changed.
 */
#include "ui/mainwindow/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

// Widened to 64 bits before multiplying, so large areas cannot overflow an int.
qint64 overlap(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// The start within [low, low + room - extent]; a window wider than the room keeps its start at
// the room's start, so its own controls at the left and top stay reachable.
int placeWithin(int start, int extent, int low, int room) {
    // A 400 wide window stored at 1800 in a room from 0 to 1920 starts at min(1800, 1520) = 1520.
    return std::max(low, std::min(start, low + room - extent));
}

}  // namespace

QRect ScreenFit::fit(const QRect& stored, const QList<QRect>& workAreas, int minimumHeight) {
    if (workAreas.isEmpty()) {
        return stored;
    }
    const QRect area = bestArea(stored, workAreas);
    // The minimum is applied last and wins: with an area 700 high and a minimum of 800, the window
    // is 800 high and reaches below the area.
    const int height = std::max(std::min(stored.height(), area.height()), minimumHeight);
    return {placeWithin(stored.x(), stored.width(), area.x(), area.width()),
            placeWithin(stored.y(), height, area.y(), area.height()), stored.width(), height};
}

QRect ScreenFit::bestArea(const QRect& stored, const QList<QRect>& workAreas) {
    QRect best = workAreas.first();
    qint64 bestOverlap = 0;
    for (const QRect& area : workAreas) {
        const qint64 shared = overlap(stored, area);
        // Strictly greater, so the earlier area wins a tie, and without any overlap the first one
        // stays.
        if (shared > bestOverlap) {
            best = area;
            bestOverlap = shared;
        }
    }
    return best;
}

QList<QRect> ScreenFit::presentWorkAreas() {
    QList<QRect> areas;
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        areas.append(primary->availableGeometry());
    }
    for (QScreen* screen : QGuiApplication::screens()) {
        // The primary screen is already at the front, where bestArea() looks for its fallback.
        if (screen != QGuiApplication::primaryScreen()) {
            areas.append(screen->availableGeometry());
        }
    }
    return areas;
}
