/*
 * Keeps one heap-allocated record per thread in a list guarded by mutex_. Finished threads are
 * joined at the next start(), the others in stopAndWait().
 */
#include "online/OnlineWorkers.h"

#include "catalogue/JobThread.h"

#include <QMetaObject>

#include <system_error>

OnlineWorkers::~OnlineWorkers() {
    stopAndWait();
}

bool OnlineWorkers::start(Job job) {
    std::lock_guard lock(mutex_);
    if (stopping_) {
        return false;
    }
    joinFinished();
    auto worker = std::make_unique<Worker>();
    Worker* raw = worker.get();
    try {
        raw->thread = std::thread([this, raw, job = std::move(job)] {
            JobThread::applyPriority(JobThread::Priority::Lowest);
            job(stopping_);
            // Set as the thread's last step, so joinFinished(), which runs with mutex_ held, waits
            // only for a thread that is about to end.
            raw->done = true;
        });
    } catch (const std::system_error&) {
        return false;
    }
    workers_.push_back(std::move(worker));
    return true;
}

void OnlineWorkers::stopAndWait() {
    std::list<std::unique_ptr<Worker>> workers;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Taking the list out lets the joins run without mutex_; a job calling start() or
        // running() would otherwise block on the lock while this thread waits for that job.
        workers.swap(workers_);
    }
    for (const auto& worker : workers) {
        worker->thread.join();
    }
}

int OnlineWorkers::running() const {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const auto& worker : workers_) {
        count += worker->done ? 0 : 1;
    }
    return count;
}

void OnlineWorkers::post(QObject* context, std::function<void()> job) {
    QMetaObject::invokeMethod(context, std::move(job), Qt::QueuedConnection);
}

void OnlineWorkers::joinFinished() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if ((*it)->done) {
            (*it)->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}
