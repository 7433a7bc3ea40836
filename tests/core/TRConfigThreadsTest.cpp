// Settings that a worker reads while the UI thread changes them; run under ThreadSanitizer too.
#include "core/TRConfig.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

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

// The engine and the downloads read the proxy, the buffer and the recording choices on their
// threads while the settings window changes them: every read is one whole value that was set.
TEST(TRConfigThreadsTest, TextsAndFlagsAreReadWholeOnAWorkerWhileTheUiThreadSetsThem) {
    TempHome home;
    TRConfig config;
    const QStringList hosts{"proxy-one.lan", "a-much-longer-proxy-host-name.example.lan", ""};
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    int reads = 0, proxyOnReads = 0;  // the worker's own
    std::thread engine([&] {
        while (!done) {
            const QString host = config.cAddres;
            const QString folder = config.cFolderRec;
            const bool proxy = config.cCheckProxy;
            const int buffer = config.cBuffer;
            if (!hosts.contains(host) || (!folder.isEmpty() && !folder.startsWith("/rec/")) ||
                buffer < 0 || buffer >= 100) {
                ++torn;
            }
            ++reads;
            proxyOnReads += proxy ? 1 : 0;
        }
    });
    for (int round = 0; round < 300; ++round) {
        config.cAddres = hosts[round % hosts.size()];
        config.cFolderRec = QStringLiteral("/rec/%1/").arg(round);
        config.cCheckProxy = round % 2 == 0;
        config.cBuffer = round % 100;
        std::this_thread::yield();
    }
    done = true;
    engine.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_LE(proxyOnReads, reads);
}

// A change made on a worker reaches a receiver on the UI thread as a queued notice.
TEST(TRConfigThreadsTest, AChangeOnAWorkerIsAnnouncedToTheUiThread) {
    TempHome home;
    TRConfig config;
    QStringList received;
    QObject receiver;
    QObject::connect(&config, &SettingsModel::changed, &receiver, [&](const QString& key) {
        EXPECT_EQ(QThread::currentThread(), receiver.thread());
        received.append(key);
    });
    std::thread worker([&] {
        config.cBuffer = 7;
        config.outputDevice = 2;
    });
    worker.join();
    EXPECT_TRUE(received.isEmpty()) << "delivered on the receiver's thread, not the worker's";
    QCoreApplication::processEvents();
    EXPECT_EQ(received, QStringList({"onbuffbar", "idDev"}));
}
