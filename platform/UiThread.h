#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <stdexcept>

namespace platform {

// Thrown by runOnUiThread in a worker when the user interface has ended: the job did not run and
// never will. The worker is expected to give up what it was doing for the user interface.
class UiEnded : public std::runtime_error {
public:
    UiEnded() : std::runtime_error("The user interface has ended") {}
};

// Runs `job` on the UI thread and waits until it has finished. Called on the UI thread itself (or
// before any application object exists) it runs `job` directly. An exception thrown by `job` is
// carried back and rethrown in the calling thread; UiEnded is thrown instead when the user
// interface ends before the job could run. Workers must never hold a lock the UI thread might
// wait for while they call this.
void runOnUiThread(const std::function<void()>& job);

// Hands `job` to the UI thread and returns at once: a worker never waits for the UI thread this
// way. Jobs posted from one thread run in the order they were posted. A job is dropped unrun
// when `receiver` is gone by the time it would run, when the user interface has ended (or
// there is no application object) and when the application goes before serving it. Everything
// the poster did before the call is seen by the job. Any thread, the UI thread too (the job then
// runs after the events already waiting). `receiver` lives on the UI thread; the QPointer is made
// where the receiver is known to exist.
void postToUiThread(QPointer<QObject> receiver, std::function<void()> job);

// True when the calling thread is the application's main (UI) thread; before any application
// object exists every thread counts as one.
bool isUiThread();

// Called on the UI thread once its event loop has ended for good, before the windows go: from
// then on hops from workers are refused with UiEnded, those still waiting are released unrun,
// and nothing a worker asks for runs on the worker in place of the UI thread, even after the
// application object is gone.
void endUi();
// True once endUi has run: background passes stop at their next step.
bool uiHasEnded();

}  // namespace platform
