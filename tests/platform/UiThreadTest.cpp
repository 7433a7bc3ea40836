#include "platform/UiThread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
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

// The end of the user interface cannot be undone, so it runs in a child process (see the test
// below). A worker's hop, whether it waits already or comes later, is refused and never runs,
// not even once events are served again.
TEST(UiThreadEnd, ChildRefusesEveryHopOnceTheUserInterfaceHasEnded) {
    if (qEnvironmentVariableIsEmpty("TVX_UI_END_CHILD")) {
        GTEST_SKIP() << "runs only as the child of the test below";
    }
    std::atomic<bool> ran = false;
    std::atomic<int> refused = 0;
    const auto hop = [&] {
        try {
            runOnUiThread([&] { ran = true; });
        } catch (const platform::UiEnded&) {
            ++refused;
        }
    };
    std::thread waiting(hop);  // nobody serves its hop until the end
    EXPECT_FALSE(platform::uiHasEnded());
    platform::endUi();
    EXPECT_TRUE(platform::uiHasEnded());
    waiting.join();

    bool workerSawUiThread = true;
    std::thread later([&] {
        workerSawUiThread = isUiThread();
        hop();
    });
    later.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(refused.load(), 2);
    EXPECT_FALSE(ran.load());
    EXPECT_FALSE(workerSawUiThread);
    bool onUi = false;
    runOnUiThread([&] { onUi = true; });  // the UI thread itself still runs its own jobs
    EXPECT_TRUE(onUi);
}

TEST(UiThreadEnd, HopsAreRefusedOnceTheUserInterfaceHasEnded) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TVX_UI_END_CHILD", "1");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=UiThreadEnd.Child*"});
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
}
