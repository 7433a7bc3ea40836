// The installation: `cmake --install` into a temporary prefix, then the installed launcher run
// as a user's first and later starts. A stand-in program in place of the player records how the
// launcher started it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>

namespace {

const QStringList kPresetFiles = {
    "default.txt",   "Club.txt", "Dance.txt",   "Fullbass.txt", "Fullbasstremble.txt",
    "Largehall.txt", "Live.txt", "Party.txt",   "Pop.txt",      "Reggae.txt",
    "Rock.txt",      "Ska.txt",  "Softrock.txt"};

// A file that cannot be opened reads as an empty string, so a missing file shows up in the callers
// as a failed content check.
QString readAll(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as a failure too, hence the comparison with the full byte count.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Installs `component` of the build into `prefix`; returns cmake's output on failure.
QString install(const QString& prefix, const QString& component) {
    QProcess cmake;
    cmake.start(TVX_CMAKE_COMMAND, {"--install", qEnvironmentVariable("TVX_BINARY_DIR"), "--prefix",
                                    prefix, "--component", component});
    if (!cmake.waitForFinished(120000) || cmake.exitCode() != 0) {
        return QString::fromUtf8(cmake.readAllStandardOutput() + cmake.readAllStandardError());
    }
    return QString();
}

// Installs once for the whole suite and shares that prefix between the tests, while each test gets
// its own home folder. Tests must therefore leave the shared prefix unchanged and keep what they
// write under home.
class LauncherTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix_ = std::make_unique<QTemporaryDir>();
        // The error is only kept here; SetUp() asserts on it, so a failed installation fails each
        // test with cmake's output instead of running its body.
        installError_ = install(prefix_->path(), "data");
        // The stand-in writes its arguments and the data folder it found into $STANDIN_LOG.
        const QString program = prefix_->path() + "/" TVX_INSTALL_LIBEXEC "/Tunavox";
        // Only the data component has been installed at this point, so the program's folder may
        // not exist yet.
        QDir().mkpath(QFileInfo(program).path());
        // The format is repeated for each argument, so one and "two words" are logged as "one|two
        // words|". With no arguments printf still applies it once, which gives a lone "|".
        writeFile(program,
                  "#!/bin/sh\n"
                  "printf '%s|' \"$@\" > \"$STANDIN_LOG\"\n");
        // A newly written file has no execute permission, and the launcher could not run the
        // script without it.
        QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    }
    static void TearDownTestSuite() { prefix_.reset(); }

    void SetUp() override { ASSERT_TRUE(installError_.isEmpty()) << installError_.toStdString(); }

    static QString prefix() { return prefix_->path(); }

    // Runs the installed launcher with HOME in the test's folder and XDG_DATA_HOME as given
    // (empty: unset). Returns the arguments the program received, or "<not started>".
    QString runLauncher(const QString& dataHome, const QStringList& args = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("STANDIN_LOG", home.path() + "/standin.log");
        if (dataHome.isEmpty()) {
            env.remove("XDG_DATA_HOME");
        } else {
            env.insert("XDG_DATA_HOME", dataHome);
        }
        // Removes the log of an earlier run in the same home, which would otherwise pass for proof
        // that the program started this time.
        QFile::remove(home.path() + "/standin.log");
        QProcess launcher;
        launcher.setProcessEnvironment(env);
        launcher.start(prefix() + "/bin/tunavox", args);
        EXPECT_TRUE(launcher.waitForFinished(30000));
        EXPECT_EQ(launcher.exitCode(), 0) << launcher.readAllStandardError().toStdString();
        const QString log = home.path() + "/standin.log";
        // The marker keeps a program that never ran apart from one started without arguments,
        // which logs "|".
        return QFile::exists(log) ? readAll(log) : QString("<not started>");
    }

    QTemporaryDir home;

private:
    // Static because the test framework builds a new fixture object for each test, while the
    // installation has to outlive them all.
    static inline std::unique_ptr<QTemporaryDir> prefix_;
    static inline QString installError_;
};

// Checks a freshly created data folder. The path in data must end with a slash, since file names
// are appended to it directly.
void expectTemplateLaidDown(const QString& data) {
    for (const char* list : {"favorites.vx", "mychanel.vx"}) {
        EXPECT_TRUE(QFileInfo::exists(data + list)) << list;
        // A missing file also reports size 0, so this check means something only together with the
        // existence check above.
        EXPECT_EQ(QFileInfo(data + list).size(), 0) << list;
    }
    EXPECT_TRUE(QFileInfo(data + "logo").isDir());
    EXPECT_FALSE(QImage(data + "mylogo/def.jpg").isNull());
    // The equal count, together with reading each listed preset below, rules out both missing and
    // extra files.
    EXPECT_EQ(QDir(data + "eq").entryList(QDir::Files).size(), kPresetFiles.size());
    for (const QString& preset : kPresetFiles) {
        SCOPED_TRACE(preset.toStdString());
        const QStringList lines = readAll(data + "eq/" + preset).split('\n', Qt::SkipEmptyParts);
        // A missing preset yields no lines and stops here. The assertion leaves only this
        // function; the calling test carries on.
        ASSERT_EQ(lines.size(), 10);
        for (const QString& line : lines) {
            // toInt() returns 0 on failure, which lies inside the allowed range, so the flag is
            // needed to reject text that is not a number.
            bool isNumber = false;
            const int position = line.toInt(&isNumber);
            EXPECT_TRUE(isNumber && position >= 0 && position <= 30) << line.toStdString();
            if (preset == "default.txt") {
                EXPECT_EQ(position, 15);
            }
        }
    }
}

struct DataHomeCase {
    const char* what;
    QString xdgDataHome;  // relative to the test's home; "" unset
    QString expectedData;
};

TEST_F(LauncherTest, FirstStartLaysDownTheTemplateInTheUsersDataHomeThenStartsTheProgram) {
    const DataHomeCase cases[] = {
        {"XDG_DATA_HOME set", "/xdg", "/xdg/Tunavox/"},
        {"XDG_DATA_HOME unset", "", "/.local/share/Tunavox/"},
        {"XDG_DATA_HOME not absolute", "relative/data", "/.local/share/Tunavox/"},
    };
    for (const DataHomeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Wipes what the previous case laid down, so that each case is a first start. The home
        // folder itself goes too and has to be created again.
        QDir(home.path()).removeRecursively();
        QDir().mkpath(home.path());
        // Only absolute cases are moved under the test's home; the empty and the relative value
        // reach runLauncher() as written, and both expect the fallback below .local/share.
        const QString dataHome =
            c.xdgDataHome.startsWith('/') ? home.path() + c.xdgDataHome : c.xdgDataHome;
        EXPECT_EQ(runLauncher(dataHome, {"one", "two words"}), "one|two words|");
        expectTemplateLaidDown(home.path() + c.expectedData);
        // Steps up to the folder that holds Tunavox, for example from /xdg/Tunavox/ to /xdg.
        // Hidden entries are listed as well, so a leftover with a dot name would be noticed.
        const QDir dataHomeDir(home.path() + c.expectedData + "..");
        EXPECT_EQ(dataHomeDir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"Tunavox"})
            << "no staging folder may be left behind";
    }
}

TEST_F(LauncherTest, LaterStartsKeepTheUsersDataAsItIs) {
    const QString data = home.path() + "/xdg/Tunavox/";
    // The first start lays down the template that the next lines then change as a user might: one
    // file edited, one deleted.
    runLauncher(home.path() + "/xdg");
    ASSERT_TRUE(writeFile(data + "favorites.vx", "12\r\n"));
    ASSERT_TRUE(QFile::remove(data + "eq/Rock.txt"));

    EXPECT_EQ(runLauncher(home.path() + "/xdg"), "|");
    EXPECT_EQ(readAll(data + "favorites.vx"), "12\r\n");
    // The deleted preset must stay deleted: a later start may not fill gaps in an existing data
    // folder from the template.
    EXPECT_FALSE(QFileInfo::exists(data + "eq/Rock.txt"));
}

// The desktop entry, icons and metainfo all carry the application id; the entry starts the
// launcher by the name the manual page documents.
TEST_F(LauncherTest, DesktopMetadataIsInstalledUnderTheApplicationId) {
    const QString share = prefix() + "/share/";
    const QString desktop = readAll(share + "applications/org.tunavox.Tunavox.desktop");
    // The line breaks on both sides make this match the whole line, so extra arguments after the
    // command would fail the test.
    EXPECT_TRUE(desktop.contains("\nExec=tunavox\n"));
    EXPECT_TRUE(desktop.contains("\nIcon=org.tunavox.Tunavox\n"));
    EXPECT_TRUE(readAll(share + "metainfo/org.tunavox.Tunavox.metainfo.xml")
                    .contains("<launchable type=\"desktop-id\">org.tunavox.Tunavox.desktop<"));
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        // Both %1 marks take the same number, so 16 gives the folder 16x16. An icon that is
        // missing or cannot be decoded has size 0 x 0 and fails the comparison.
        const QImage icon(share +
                          QString("icons/hicolor/%1x%1/apps/org.tunavox.Tunavox.png").arg(size));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
    }
    for (const char* svg : {"scalable/apps/org.tunavox.Tunavox.svg",
                            "symbolic/apps/org.tunavox.Tunavox-symbolic.svg"}) {
        EXPECT_TRUE(readAll(share + "icons/hicolor/" + svg).contains("<svg")) << svg;
    }
    // The size of a missing file is 0, so this covers both absence and an empty page.
    EXPECT_GT(QFileInfo(share + "man/man1/tunavox.1.gz").size(), 0);
}

TEST_F(LauncherTest, InstalledProgramFindsItsArchiveLibraryBesideItself) {
    const QString programPrefix = home.path() + "/prefix";
    ASSERT_EQ(install(programPrefix, "program"), QString());
    QProcess readelf;
    readelf.start("readelf", {"-d", programPrefix + "/" TVX_INSTALL_LIBEXEC "/Tunavox"});
    ASSERT_TRUE(readelf.waitForFinished());
    const QString dynamic = QString::fromUtf8(readelf.readAllStandardOutput());
    EXPECT_TRUE(dynamic.contains("[libArclet.so]")) << dynamic.toStdString();
    // The loader replaces $ORIGIN with the folder of the running program. The brackets, which
    // readelf prints around the value, require the search path to be exactly that entry.
    EXPECT_TRUE(dynamic.contains("[$ORIGIN]")) << dynamic.toStdString();
}

}  // namespace
