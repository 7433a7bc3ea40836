#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

// The worker threads of one online service (cover lookups, news fetches, update checks and
// downloads). Each job runs on a thread of its own at the lowest priority; several may run at
// once. The owner stops them all at program end: stopAndWait() raises the stop flag, which ends
// every HTTP request under way within about a second (HttpClient::setAbortFlag), and waits until
// each job has returned. After that no job starts any more.
//
// Jobs never wait for the UI thread: they hand their results over with post(), a queued call on
// the UI thread that is dropped when the context object is gone.
class OnlineWorkers {
public:
    using Job = std::function<void(const std::atomic<bool>& stopping)>;

    OnlineWorkers() = default;
    ~OnlineWorkers();  // stopAndWait()
    OnlineWorkers(const OnlineWorkers&) = delete;
    OnlineWorkers& operator=(const OnlineWorkers&) = delete;

    // Starts `job` on a new thread; false after stopAndWait() or when no thread could be made.
    // Any thread may call it.
    bool start(Job job);
    void stopAndWait();
    // Jobs that have not returned yet.
    int running() const;

    // Runs `job` on the UI thread later, unless `context` has been destroyed by then.
    static void post(QObject* context, std::function<void()> job);

private:
    struct Worker {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void joinFinished();  // with mutex_ held

    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::list<std::unique_ptr<Worker>> workers_;
};
