/*
 * Decides whether the window can be seen and pauses or resumes its timers accordingly. Event
 * filters on the widget and on its native window, together with the signals of the two watchers,
 * all lead to update(), which asks windowSeen() afresh rather than trusting the event. Running
 * timers then go from timers_ to paused_, or the paused ones are restarted and the list is
 * emptied.
 */
#include "ui/mainwindow/UnseenPause.h"

#include "ui/mainwindow/CoverWatch.h"
#include "ui/mainwindow/ScreenLockWatch.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

UnseenPause::UnseenPause(QWidget& window)
    : QObject(&window),
      window_(window),
      screenLock_(new ScreenLockWatch(this)),
      cover_(new CoverWatch(window, this)) {
    window_.installEventFilter(this);
    connect(screenLock_, &ScreenLockWatch::lockedChanged, this, &UnseenPause::update);
    connect(cover_, &CoverWatch::coveredChanged, this, &UnseenPause::update);
    followHandle();
}

void UnseenPause::watch(QTimer* timer) {
    timers_.emplace_back(timer);
}

bool UnseenPause::admit(QTimer* timer) {
    if (windowSeen()) {
        return true;
    }
    pause(timer);
    return false;
}

// Only the pending restart is dropped; the timer stays in timers_, so it is paused again if it is
// started later.
void UnseenPause::cancel(QTimer* timer) {
    timer->stop();
    paused_.erase(std::remove(paused_.begin(), paused_.end(), timer), paused_.end());
}

bool UnseenPause::windowSeen() const {
    return window_.isVisible() && !window_.isMinimized() && handle_ != nullptr &&
           handle_->isExposed() && !cover_->covered() && !screenLock_->locked();
}

bool UnseenPause::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
        case QEvent::Expose:
            // The native window may be new (a changed window flag makes one), and the state
            // the event announces is already in place when filters see it.
            followHandle();
            update();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

// handle_ is a QPointer, so a destroyed native window reads as null here and its successor gets
// the filter.
void UnseenPause::followHandle() {
    QWindow* handle = window_.windowHandle();
    if (handle == handle_) {
        return;
    }
    if (handle_ != nullptr) {
        handle_->removeEventFilter(this);
    }
    handle_ = handle;
    if (handle_ != nullptr) {
        handle_->installEventFilter(this);
    }
}

void UnseenPause::update() {
    if (!windowSeen()) {
        for (const QPointer<QTimer>& timer : timers_) {
            if (timer != nullptr && timer->isActive()) {
                pause(timer);
            }
        }
        return;
    }
    // A restarted timer waits one full interval, not the rest of the interrupted one.
    const std::vector<QPointer<QTimer>> resumed = std::move(paused_);
    paused_.clear();
    for (const QPointer<QTimer>& timer : resumed) {
        if (timer != nullptr) {
            timer->start();
        }
    }
}

void UnseenPause::pause(QTimer* timer) {
    timer->stop();
    // Keeps each timer in the list once, even when admit() stops one that was started again while
    // already paused.
    if (std::find(paused_.begin(), paused_.end(), timer) == paused_.end()) {
        paused_.emplace_back(timer);
    }
}
