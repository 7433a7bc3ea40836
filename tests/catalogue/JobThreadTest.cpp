/*
 * Checks that a job runs on another thread at the asked priority, that a start is refused during a
 * run, and that a new one works afterwards. The held job reports through started and then blocks
 * on release, so a test can examine a run that is surely in progress.
 */
#include "catalogue/JobThread.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <future>
#include <thread>

namespace {

int niceValueOfCallingThread() {
    // Linux keeps the nice value per thread, so the kernel's thread id is passed instead of the
    // process id.
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
}

class JobThreadTest : public ::testing::Test {
protected:
    // A job that reports where it runs and then waits until the test releases it.
    std::function<void()> heldJob() {
        return [this] {
            started.set_value({std::this_thread::get_id(), niceValueOfCallingThread()});
            release.get_future().wait();
        };
    }

    void waitUntilIdle() {
        const QDeadlineTimer deadline(10'000);
        while (jobs.running() && !deadline.hasExpired()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(jobs.running());
    }

    void TearDown() override {
        // A test may end with its job still held, as the priority test does. The job uses this
        // fixture's promises, so it must finish before they are destroyed.
        if (jobs.running()) {
            release.set_value();
            waitUntilIdle();
        }
    }

    struct Where {
        std::thread::id thread;
        int niceValue;
    };
    // Runs outlive their start() call: the object must outlive them, as the program's statics do.
    static inline JobThread jobs;
    std::promise<Where> started;
    std::promise<void> release;
};

TEST_F(JobThreadTest, runsTheJobOnAThreadOfItsOwnAtTheChosenPriority) {
    ASSERT_TRUE(jobs.start(JobThread::Priority::Lowest, heldJob()));
    const Where where = started.get_future().get();
    EXPECT_NE(where.thread, std::this_thread::get_id());
    EXPECT_EQ(where.niceValue, 19);
    EXPECT_NE(niceValueOfCallingThread(), 19) << "the starting thread keeps its priority";
}

TEST_F(JobThreadTest, refusesASecondStartWhileTheFirstRunIsStillGoing) {
    ASSERT_TRUE(jobs.start(JobThread::Priority::BelowNormal, heldJob()));
    started.get_future().wait();
    bool secondRan = false;
    EXPECT_FALSE(jobs.start(JobThread::Priority::BelowNormal, [&secondRan] { secondRan = true; }));
    EXPECT_TRUE(jobs.running());
    release.set_value();
    waitUntilIdle();
    // Checked after the idle wait, when a wrongly accepted job would have run.
    EXPECT_FALSE(secondRan);
}

TEST_F(JobThreadTest, startsAgainOnceTheLastRunHasReturned) {
    for (int run = 0; run < 3; ++run) {
        std::promise<void> ran;
        ASSERT_TRUE(jobs.start(JobThread::Priority::BelowNormal, [&ran] { ran.set_value(); }))
            << "run " << run;
        ran.get_future().wait();
        // The promise is set before the job has returned, so without this wait the next start
        // could still be refused.
        waitUntilIdle();
    }
}

}  // namespace
