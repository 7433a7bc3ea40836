#pragma once

#include <QList>
#include <QRect>

// Brings a stored window geometry back onto the screens that are there now. A position and size
// written in another session may no longer fit: the desktop's scale grew, a monitor was unplugged
// or the resolution was lowered. The window then goes to the work area (screen without panels)
// it overlaps most, or to the first one when it overlaps none, and is made no higher than that
// area (but never lower than `minimumHeight`) and moved wholly inside it. A geometry that already
// lies inside a work area is kept as it is.
class ScreenFit {
public:
    // `workAreas`: the available geometry of each present screen, the primary screen first.
    static QRect fit(const QRect& stored, const QList<QRect>& workAreas, int minimumHeight);
    // The work areas of the screens present now, the primary screen first.
    static QList<QRect> presentWorkAreas();

private:
    static QRect bestArea(const QRect& stored, const QList<QRect>& workAreas);
};
