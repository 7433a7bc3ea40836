/*
 * Runs a job on a detached thread, with one atomic flag deciding whether a run may begin. The new
 * thread sets its own nice value first, then runs the job, and clears the flag as its last step.
 */
#include "catalogue/JobThread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <system_error>
#include <thread>

namespace {

int niceValueOf(JobThread::Priority priority) {
    switch (priority) {
        case JobThread::Priority::AboveNormal:
            return -5;
        case JobThread::Priority::Normal:
            return 0;
        case JobThread::Priority::BelowNormal:
            return 5;
        case JobThread::Priority::Lowest:
            return 19;
    }
    return 0;
}

}  // namespace

bool JobThread::start(Priority priority, std::function<void()> job) {
    // Testing and setting the flag in one step lets only one of two simultaneous callers through.
    if (running_.exchange(true)) {
        return false;
    }
    try {
        std::thread([this, priority, job = std::move(job)] {
            applyPriority(priority);
            job();
            running_ = false;
        }).detach();
        return true;
    } catch (const std::system_error&) {
        // No thread exists to clear the flag here, and left set it would refuse later starts.
        running_ = false;
        return false;
    }
}

void JobThread::applyPriority(Priority priority) {
    // Linux keeps a nice value per thread; a refused change leaves the thread as it was.
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, thread, niceValueOf(priority));
}
