#include "platform/UiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace platform {

namespace {

// What the worker waits for. The wait uses the standard library's primitives rather than a
// blocking queued connection so that thread checkers see the hand-over.
struct PendingCall {
    std::mutex mutex;
    std::condition_variable finishedChanged;
    bool posted = false;  // the worker has handed the call over
    bool finished = false;
    bool ran = false;
    std::exception_ptr failure;
};

// Ends the worker's wait when the queued call is destroyed on the UI thread: after it ran, or
// unrun when the event was dropped because the application is going away.
class FinishOnDestroy {
public:
    explicit FinishOnDestroy(std::shared_ptr<PendingCall> call) : call_(std::move(call)) {}
    ~FinishOnDestroy() {
        std::lock_guard<std::mutex> lock(call_->mutex);
        call_->finished = true;
        call_->finishedChanged.notify_all();
    }
    FinishOnDestroy(const FinishOnDestroy&) = delete;
    FinishOnDestroy& operator=(const FinishOnDestroy&) = delete;

private:
    std::shared_ptr<PendingCall> call_;
};

}  // namespace

bool isUiThread() {
    auto* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

void runOnUiThread(const std::function<void()>& job) {
    if (isUiThread()) {
        job();
        return;
    }
    auto call = std::make_shared<PendingCall>();
    auto finisher = std::make_shared<FinishOnDestroy>(call);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [call, finisher, &job] {
            {
                // Waiting for the worker's hand-over orders everything the worker did before
                // the call (the job's data included) before it in a way thread checkers see;
                // Qt's event queue alone does not show them that order.
                std::unique_lock<std::mutex> lock(call->mutex);
                call->finishedChanged.wait(lock, [&] { return call->posted; });
            }
            std::exception_ptr failure;
            try {
                job();
            } catch (...) {
                failure = std::current_exception();
            }
            std::lock_guard<std::mutex> lock(call->mutex);
            call->ran = true;
            call->failure = failure;
        },
        Qt::QueuedConnection);
    finisher.reset();  // from here only the queued call holds it

    std::unique_lock<std::mutex> lock(call->mutex);
    call->posted = true;
    call->finishedChanged.notify_all();
    call->finishedChanged.wait(lock, [&] { return call->finished; });
    if (!call->ran) {
        throw std::runtime_error("The user interface has ended");
    }
    // Taken out so that the exception is released on this thread, where it is handled.
    if (const std::exception_ptr failure = std::exchange(call->failure, nullptr)) {
        std::rethrow_exception(failure);
    }
}

}  // namespace platform
