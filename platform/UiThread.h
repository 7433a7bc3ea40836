#pragma once

#include <functional>

namespace platform {

// Runs `job` on the UI thread and waits until it has finished. Called on the UI thread itself (or
// before any application object exists) it runs `job` directly. An exception thrown by `job` is
// carried back and rethrown in the calling thread; when the application ends before the job
// could run, std::runtime_error is thrown instead. Workers must never hold a lock the UI thread
// might wait for while they call this.
void runOnUiThread(const std::function<void()>& job);

// True when the calling thread is the application's main (UI) thread.
bool isUiThread();

}  // namespace platform
