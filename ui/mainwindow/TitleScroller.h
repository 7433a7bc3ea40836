#pragma once

#include <QString>

class QLabel;

// The track title line: two labels with the same text placed one after the other in a clipped
// area, so that a title of any length runs through the area as an endless band. Each tick moves
// the scrolling label(s) one pixel to the left; a label that has left the area waits at the right
// until the other's right end comes within 100 pixels of the left edge, then follows it.
class TitleScroller {
public:
    static constexpr int kStartPos = 20;
    static constexpr int kWaitPos = 272;
    static constexpr int kFollowDistance = 100;
    static constexpr const char* kEmptyTitle = "Uncknown";

    TitleScroller(QLabel* first, QLabel* second);

    // One step of the band (the title timer's tick).
    void tick();
    // Both labels back to their start: the first at 20 scrolling, the second waiting at 272.
    void reset();
    // Both labels show `text`, sized to it.
    void setText(const QString& text);

    int Titlepos = kStartPos;
    int Titlepos2 = kWaitPos;
    // 0 while the label scrolls, 1 while it waits at the right.
    int tag1 = 0;
    int tag2 = 1;

private:
    // Moves one label a step; returns true when the other label should start scrolling.
    static bool step(const QLabel* label, int& pos, int& tag);
    void place();

    QLabel* first_;
    QLabel* second_;
};
