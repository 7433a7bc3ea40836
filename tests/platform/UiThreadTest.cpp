#include "platform/UiThread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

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

// The UI thread serves nothing while the worker posts: the worker goes on regardless, and the jobs
// run later, in the order posted, on the UI thread, except those whose receiver has gone.
TEST(UiThreadTest, APostNeverWaitsRunsInOrderAndIsDroppedWithItsReceiver) {
    auto kept = std::make_unique<QObject>();
    auto gone = std::make_unique<QObject>();
    const QPointer<QObject> keptReceiver(kept.get());
    const QPointer<QObject> goneReceiver(gone.get());
    std::vector<int> order;
    std::atomic<bool> posted = false;
    bool allOnUi = true;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            platform::postToUiThread(i % 10 == 3 ? goneReceiver : keptReceiver, [&, i] {
                allOnUi = allOnUi && isUiThread();
                order.push_back(i);
            });
        }
        posted = true;
    });
    worker.join();  // without serving a single event
    EXPECT_TRUE(posted.load());
    EXPECT_TRUE(order.empty());
    gone.reset();
    QCoreApplication::processEvents();
    std::vector<int> expected;
    for (int i = 0; i < 100; ++i) {
        if (i % 10 != 3) {
            expected.push_back(i);
        }
    }
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(allOnUi);
}

// The end of the user interface cannot be undone, so it runs in a child process (see the test
// below). A worker's hop, whether it waits already or comes later, is refused and never runs, and
// a post, on its way already or made later, is dropped: not even once events are served again.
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
    QObject receiver;
    std::atomic<int> postsRun = 0;
    platform::postToUiThread(&receiver, [&] { ++postsRun; });  // on its way at the end
    std::thread waiting(hop);  // nobody serves its hop until the end
    EXPECT_FALSE(platform::uiHasEnded());
    platform::endUi();
    EXPECT_TRUE(platform::uiHasEnded());
    waiting.join();

    bool workerSawUiThread = true;
    std::thread later([&] {
        workerSawUiThread = isUiThread();
        hop();
        platform::postToUiThread(&receiver, [&] { ++postsRun; });
    });
    later.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(postsRun.load(), 0);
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
