#include "playback/AudioLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

std::vector<std::string> environmentNow() {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        entries.emplace_back(*entry);
    }
    return entries;
}

// Other threads (Qt's, GLib's, the sound server's) read the environment at any time; a write to
// it while they do can crash them. The program prepares it before its first thread starts; from
// then on, making the sound library (GStreamer's set-up included) must not write to it.
TEST(AudioLibraryEnvironmentTest, OncePreparedTheEnvironmentIsNotWrittenWhenTheLibraryIsMade) {
    AudioLibrary::prepareEnvironment();
    char** const table = environ;
    const std::vector<std::string> before = environmentNow();

    {
        AudioLibrary library;
        EXPECT_EQ(environ, table) << "the environment was written (its table moved)";
        EXPECT_EQ(environmentNow(), before);
    }
    EXPECT_EQ(environmentNow(), before);
}

}  // namespace
