#include "platform/UiThread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <stdexcept>
#include <thread>

using platform::isUiThread;
using platform::runOnUiThread;

namespace {

// Runs `work` on a worker thread while the UI thread serves its event loop, until it ends.
void runOnWorker(const std::function<void()>& work) {
    std::atomic<bool> done = false;
    std::thread worker([&] {
        work();
        done = true;
    });
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    worker.join();
}

}  // namespace

TEST(UiThreadTest, OnTheUiThreadTheJobRunsDirectly) {
    EXPECT_TRUE(isUiThread());
    bool ran = false;
    runOnUiThread([&] { ran = isUiThread(); });
    EXPECT_TRUE(ran);
}

TEST(UiThreadTest, AWorkerWaitsWhileTheJobRunsOnTheUiThread) {
    QThread* jobThread = nullptr;
    bool workerSawUiThread = true;
    int afterCall = 0;
    runOnWorker([&] {
        workerSawUiThread = isUiThread();
        int value = 0;
        runOnUiThread([&] {
            jobThread = QThread::currentThread();
            value = 42;
        });
        afterCall = value;  // the job has finished when the call returns
    });
    EXPECT_FALSE(workerSawUiThread);
    EXPECT_EQ(jobThread, QCoreApplication::instance()->thread());
    EXPECT_EQ(afterCall, 42);
}

TEST(UiThreadTest, AnExceptionOfTheJobReachesTheWorker) {
    std::string caught;
    runOnWorker([&] {
        try {
            runOnUiThread([] { throw std::runtime_error("Timer Bud"); });
        } catch (const std::runtime_error& error) {
            caught = error.what();
        }
    });
    EXPECT_EQ(caught, "Timer Bud");
}
