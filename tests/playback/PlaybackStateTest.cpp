// The engine's playback state: told once per real change, and safe to change on the engine's
// workers while the UI thread reads it (this test also runs under ThreadSanitizer).
#include "playback/PlaybackState.h"

#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Status = PlaybackState::Status;

TEST(PlaybackState, ChangedIsToldOnlyWhenAValueReallyChanges) {
    PlaybackState state;
    int told = 0;
    QObject::connect(&state, &PlaybackState::changed, [&] { ++told; });
    EXPECT_EQ(state.status(), Status::Stopped);

    state.setStatus(Status::Stopped);
    state.setTitle(QString());
    state.setVolume(state.volume());
    EXPECT_EQ(told, 0);

    state.setStatus(Status::Opening);
    state.setStatus(Status::Opening);
    state.setTitle("Artist - Song");
    state.setTitle("Artist - Song");
    state.setVolume(40);
    EXPECT_EQ(told, 3);
    EXPECT_EQ(state.status(), Status::Opening);
    EXPECT_EQ(state.title(), "Artist - Song");
    EXPECT_EQ(state.volume(), 40);
}

// Workers change it while the UI thread reads; a receiver on the UI thread is told on its own
// thread, and once every worker is done it reads their last values.
TEST(PlaybackState, WorkersChangeItWhileTheUiThreadReadsAndListens) {
    PlaybackState state;
    QObject receiver;
    std::atomic<int> toldOnUiThread{0};
    std::atomic<int> toldElsewhere{0};
    const Qt::HANDLE uiThread = QThread::currentThreadId();
    QObject::connect(&state, &PlaybackState::changed, &receiver, [&] {
        (QThread::currentThreadId() == uiThread ? toldOnUiThread : toldElsewhere)++;
    });

    constexpr int kWorkers = 4;
    constexpr int kRounds = 500;
    std::atomic<int> running{kWorkers};
    std::vector<std::thread> workers;
    for (int worker = 0; worker < kWorkers; ++worker) {
        workers.emplace_back([&, worker] {
            for (int round = 0; round < kRounds; ++round) {
                state.setStatus(round % 2 == 0 ? Status::Opening : Status::Playing);
                state.setTitle(QStringLiteral("Title %1-%2").arg(worker).arg(round));
                state.setVolume(round % 101);
            }
            --running;
        });
    }
    while (running > 0) {
        (void)state.status();
        (void)state.title();
        (void)state.volume();
        QCoreApplication::processEvents();
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_TRUE(waitFor([&] { return toldOnUiThread > 0; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(toldElsewhere, 0);
    EXPECT_EQ(state.status(), Status::Playing);
    EXPECT_TRUE(state.title().endsWith(QStringLiteral("-%1").arg(kRounds - 1)))
        << state.title().toStdString();
    EXPECT_EQ(state.volume(), (kRounds - 1) % 101);
}

}  // namespace
