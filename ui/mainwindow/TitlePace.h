#pragma once

#include <QtGlobal>

class QTimer;
class UnseenPause;

// The scrolling title's pace beside the spectrum. The title takes a step on each tick of its own
// timer (50 ms); while the spectrum's frames (40 ms) run, they take the title's steps instead and
// the title's timer sleeps: each frame takes the step that is due by then, so that the title and
// the spectrum repaint together, once per frame, at the title's own speed. As with a timer, a
// step missed by more than one (frames held up) is dropped, not caught up.
class TitlePace {
public:
    TitlePace(QTimer& ownTimer, UnseenPause& unseenPause);

    // The title starts scrolling; frames that carry it go on carrying it.
    void start();
    // The title stops scrolling.
    void stop();
    bool scrolls() const;
    // A spectrum frame at `nowMs` (a monotonic clock): whether the title takes a step in it. The
    // first frame while the title's own timer runs takes the title over.
    bool frameStep(qint64 nowMs);
    // The frames stop for good (the spectrum is switched off): the title's timer takes over.
    void framesStopped();

private:
    QTimer& own_;
    UnseenPause& unseenPause_;
    bool carried_ = false;
    qint64 nextStepMs_ = 0;
};
