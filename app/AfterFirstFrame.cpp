/*
 * Keeps the job in a helper object that posts it at once if the window is already exposed, or else
 * filters the native window's events until it is.
 */
#include "app/AfterFirstFrame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

void AfterFirstFrame::run(QWidget& window, std::function<void()> job) {
    // The window owns the helper as its parent, unless post() deletes it sooner.
    new AfterFirstFrame(window, std::move(job));
}

AfterFirstFrame::AfterFirstFrame(QWidget& window, std::function<void()> job)
    : QObject(&window), window_(window), job_(std::move(job)) {
    QWindow* native = window.windowHandle();
    if (native == nullptr || native->isExposed()) {
        post();
        return;
    }
    native->installEventFilter(this);
}

// The window paints and flushes while its expose is handled, after this filter has seen it.
bool AfterFirstFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
        watched->removeEventFilter(this);
        post();
    }
    return false;
}

void AfterFirstFrame::post() {
    // The job is moved into the timer because this object may be gone before it fires; the window
    // as context cancels it if the window dies first.
    QTimer::singleShot(0, &window_, [job = std::move(job_)] { job(); });
    deleteLater();
}
