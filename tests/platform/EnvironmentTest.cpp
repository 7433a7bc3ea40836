/*
 * Checks how names such as %AppData% are replaced in a text and where the data and cache folders
 * lie. Each test creates a TempHome first, so the folders are looked up under a temporary root,
 * and then changes single environment variables to reach the defaults. ScopedEnv undoes such a
 * change at the end of its scope, in reverse order of creation and so before the TempHome goes.
 */
#include "platform/Environment.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>

using platform::Environment;

namespace {

// Sets one environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is read before the new one is set. had_ tells a variable that was not set from
    // one that was empty, so the destructor can restore either state. The name is kept as a
    // pointer and has to outlive the object, as a literal does.
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

struct ExpandCase {
    QString text;
    QString expected;
};

}  // namespace

TEST(EnvironmentTest, ExpandsKnownNamesAndKeepsEverythingElseAsWritten) {
    TempHome home;
    ScopedEnv station("TVX_STATION", "Radio One");
    const QString data = home.root() + "/data";
    // Case does not matter in %AppData%. An unknown name stays with its percent signs and does not
    // disturb the next reference: in "a%TVX_NO_SUCH_NAME%b%TVX_STATION%c" the second one is still
    // replaced. A lone or doubled percent sign is plain text.
    const ExpandCase cases[] = {
        {"%AppData%/Tunavox/", data + "/Tunavox/"},
        {"%APPDATA%", data},
        {"%appdata%%AppData%", data + data},
        {"now playing: %TVX_STATION%!", "now playing: Radio One!"},
        {"%TVX_NO_SUCH_NAME%/x", "%TVX_NO_SUCH_NAME%/x"},
        {"a%TVX_NO_SUCH_NAME%b%TVX_STATION%c", "a%TVX_NO_SUCH_NAME%bRadio Onec"},
        {"100% sure", "100% sure"},
        {"%%", "%%"},
        {"%", "%"},
        {"no references", "no references"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Environment::expand(c.text), c.expected) << c.text.toStdString();
    }
}

TEST(EnvironmentTest, AppDataFallsBackToTheDefaultDataHome) {
    TempHome home;
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Environment::expand("%AppData%"), QDir::homePath() + "/.local/share");
    // A relative path is treated as if the variable were not set, in line with the XDG rule that
    // these paths must be absolute.
    ScopedEnv relative("XDG_DATA_HOME", "relative/path");
    EXPECT_EQ(Environment::expand("%AppData%"), QDir::homePath() + "/.local/share");
}

TEST(EnvironmentTest, ShellDataFolderIsTheUsersDataHome) {
    TempHome home;
    EXPECT_EQ(Environment::shellAppDataFolder(), home.root() + "/data");
}

TEST(EnvironmentTest, CacheFolderIsUnderTheCacheHomeOrItsDefault) {
    TempHome home;
    EXPECT_EQ(Environment::cacheFolder(), home.cacheDir());
    ScopedEnv relative("XDG_CACHE_HOME", "relative/path");
    EXPECT_EQ(Environment::cacheFolder(), QDir::homePath() + "/.cache/Tunavox/");
    // With the variable gone the default is the same as for a relative path. The ScopedEnv above
    // still puts the temporary home's value back when the test ends.
    qunsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(Environment::cacheFolder(), QDir::homePath() + "/.cache/Tunavox/");
}
