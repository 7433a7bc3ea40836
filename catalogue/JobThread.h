#pragma once

#include <atomic>
#include <functional>

// Starts one kind of background job (the catalogue load, the logo pass) on a thread of its own,
// which ends and frees itself when the job ends. One run of a kind goes at a time: start()
// refuses while the last run is still going. Keep the object for the life of the process (a
// static), since a run clears its flag when it ends, however late that is.
//
// Priorities are per-thread nice values on Linux; raising one needs a privilege, and without it
// the thread keeps the normal priority.
class JobThread {
public:
    enum class Priority { AboveNormal, Normal, BelowNormal, Lowest };

    // Runs `job` on a new thread at `priority`. False when a run is still going or no thread could
    // be made; the job has then not run.
    bool start(Priority priority, std::function<void()> job);
    // True from start() until the job has returned.
    bool running() const { return running_; }

    // Sets the priority of the calling thread as far as the system allows.
    static void applyPriority(Priority priority);

private:
    std::atomic<bool> running_{false};
};
