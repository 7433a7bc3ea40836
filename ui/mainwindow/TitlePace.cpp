/*
 * Passes a title's steps between a timer and frame calls; carried_ is true while the frames own
 * them, and nextStepMs_ then tells when the next is due.
 */
#include "ui/mainwindow/TitlePace.h"

#include "ui/mainwindow/UnseenPause.h"

#include <QTimer>

TitlePace::TitlePace(QTimer& ownTimer, UnseenPause& unseenPause)
    : own_(ownTimer), unseenPause_(unseenPause) {}

void TitlePace::start() {
    if (!carried_) {
        own_.start();
    }
}

void TitlePace::stop() {
    unseenPause_.cancel(&own_);
    carried_ = false;
}

bool TitlePace::scrolls() const {
    return carried_ || own_.isActive();
}

bool TitlePace::frameStep(qint64 nowMs) {
    if (own_.isActive()) {
        // The step the timer would have taken next is the first the frames take.
        nextStepMs_ = nowMs + own_.remainingTime();
        unseenPause_.cancel(&own_);
        carried_ = true;
        return false;
    }
    if (!carried_ || nowMs < nextStepMs_) {
        return false;
    }
    const qint64 interval = own_.interval();
    // With an interval of 50 and a step due at 1000, a frame at 1010 sets the next to 1050,
    // keeping the rhythm; one at 1060 sets 1110, dropping the missed step.
    nextStepMs_ = nowMs - nextStepMs_ >= interval ? nowMs + interval : nextStepMs_ + interval;
    return true;
}

void TitlePace::framesStopped() {
    if (carried_) {
        carried_ = false;
        own_.start();
    }
}
