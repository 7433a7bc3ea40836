// Settings that a worker reads while the UI thread changes them; run under ThreadSanitizer too.
#include "core/TRConfig.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The engine's opening thread applies the volume while the user moves the slider.
TEST(TRConfigThreadsTest, VolumeIsReadOnAWorkerWhileTheUiThreadSetsIt) {
    TempHome home;
    TRConfig config;
    std::atomic<bool> done{false};
    std::atomic<int> lastRead{-1};
    std::thread opening([&] {
        while (!done) {
            lastRead = int(config.mVolume);
        }
        lastRead = int(config.mVolume);
    });
    for (int volume = 0; volume <= 100; ++volume) {
        config.mVolume = volume;
        std::this_thread::yield();
    }
    done = true;
    opening.join();
    EXPECT_EQ(lastRead.load(), 100);
}
