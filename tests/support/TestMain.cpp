// One main for every test binary: a QApplication on the offscreen platform, so that core, network,
// sound and widget tests all have an event loop (the Qt event loop on Linux is GLib's, which the
// GStreamer bus also uses).
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
