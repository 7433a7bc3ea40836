#include "platform/UiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>

namespace platform {

namespace {

// One lock and one wake-up for every hop: endUi must release all waiting workers at once. The
// lock also orders everything a worker did before its hop (the job's data included) before the
// job in a way thread checkers see; Qt's event queue alone does not show them that order.
std::mutex hopMutex;
std::condition_variable hopChanged;
bool uiEnded = false;                          // guarded by hopMutex
std::atomic<QThread*> endedUiThread{nullptr};  // the UI thread, once endUi ran

// What the worker waits for; guarded by hopMutex.
struct PendingCall {
    bool started = false;    // the job runs on the UI thread
    bool finished = false;   // the job ran, or its event is gone unrun
    bool abandoned = false;  // the worker stopped waiting: the job must not run any more
    bool ran = false;
    std::exception_ptr failure;
};

// Ends the worker's wait when the queued call is destroyed on the UI thread: after it ran, or
// unrun when the event was dropped because the application is going away.
class FinishOnDestroy {
public:
    explicit FinishOnDestroy(std::shared_ptr<PendingCall> call) : call_(std::move(call)) {}
    ~FinishOnDestroy() {
        std::lock_guard<std::mutex> lock(hopMutex);
        call_->finished = true;
        hopChanged.notify_all();
    }
    FinishOnDestroy(const FinishOnDestroy&) = delete;
    FinishOnDestroy& operator=(const FinishOnDestroy&) = delete;

private:
    std::shared_ptr<PendingCall> call_;
};

// Runs on the UI thread. The job belongs to the worker's stack: it is touched only while the
// worker still waits for it.
void runQueued(PendingCall& call, const std::function<void()>& job) {
    {
        std::lock_guard<std::mutex> lock(hopMutex);
        if (uiEnded || call.abandoned) {
            return;
        }
        call.started = true;
    }
    std::exception_ptr failure;
    try {
        job();
    } catch (...) {
        failure = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(hopMutex);
    call.ran = true;
    call.failure = failure;
}

}  // namespace

bool isUiThread() {
    if (auto* app = QCoreApplication::instance()) {
        return QThread::currentThread() == app->thread();
    }
    QThread* ended = endedUiThread.load();
    return ended == nullptr || QThread::currentThread() == ended;
}

void endUi() {
    std::lock_guard<std::mutex> lock(hopMutex);
    endedUiThread = QThread::currentThread();
    uiEnded = true;
    hopChanged.notify_all();
}

bool uiHasEnded() {
    return endedUiThread.load() != nullptr;
}

void postToUiThread(QPointer<QObject> receiver, std::function<void()> job) {
    std::lock_guard<std::mutex> lock(hopMutex);
    QCoreApplication* app = QCoreApplication::instance();
    if (uiEnded || app == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(
        app,
        [receiver = std::move(receiver), job = std::move(job)] {
            {
                // Orders the poster's work before the job for thread checkers (see hopMutex).
                std::lock_guard<std::mutex> order(hopMutex);
                if (uiEnded) {
                    return;
                }
            }
            if (receiver) {
                job();
            }
        },
        Qt::QueuedConnection);
}

void runOnUiThread(const std::function<void()>& job) {
    if (isUiThread()) {
        job();
        return;
    }
    auto call = std::make_shared<PendingCall>();
    std::unique_lock<std::mutex> lock(hopMutex);
    QCoreApplication* app = QCoreApplication::instance();
    if (uiEnded || app == nullptr) {
        throw UiEnded();
    }
    auto finisher = std::make_shared<FinishOnDestroy>(call);
    QMetaObject::invokeMethod(
        app, [call, finisher, &job] { runQueued(*call, job); }, Qt::QueuedConnection);
    finisher.reset();  // from here only the queued call holds it

    hopChanged.wait(lock, [&] { return call->finished || (uiEnded && !call->started); });
    if (!call->finished) {
        call->abandoned = true;
    }
    if (!call->ran) {
        throw UiEnded();
    }
    // Taken out so that the exception is released on this thread, where it is handled.
    if (const std::exception_ptr failure = std::exchange(call->failure, nullptr)) {
        std::rethrow_exception(failure);
    }
}

}  // namespace platform
