// The program's start and end, driven as a user's session would: the real Tunavox binary in a
// throw-away home, quit signals sent to it, a second start next to it.
#include "platform/RegStore.h"
#include "platform/SingleInstance.h"
#include "tests/support/CatalogueServer.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>

namespace {

constexpr int kStartTimeoutMs = 60000;

// Every file under a folder with its contents and modification time.
QMap<QString, QString> snapshot(const QString& folder) {
    QMap<QString, QString> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files.insert(path, QString::fromUtf8(file.readAll()) + "@" +
                               QFileInfo(path).lastModified().toString(Qt::ISODateWithMs));
    }
    return files;
}

class TStartupTest : public ::testing::Test {
protected:
    TStartupTest() {
        // The single-instance socket lives in the runtime folder: one of its own per test.
        oldRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    }

    ~TStartupTest() override {
        for (const auto& process : processes_) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
        qputenv("XDG_RUNTIME_DIR", oldRuntime_);
    }

    QProcess& start(
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        const QString binaryDir = qEnvironmentVariable("TVX_BINARY_DIR");
        EXPECT_FALSE(binaryDir.isEmpty()) << "TVX_BINARY_DIR must name the build folder";
        auto& process = *processes_.emplace_back(std::make_unique<QProcess>());
        process.setProcessEnvironment(environment);
        process.setProgram(binaryDir + "/bin/Tunavox");
        process.start();
        EXPECT_TRUE(process.waitForStarted());
        return process;
    }

    // Waits until `process` runs as the instance that answers a second start.
    bool waitUntilRunning(QProcess& process) {
        const QDeadlineTimer deadline(kStartTimeoutMs);
        while (!deadline.hasExpired() && process.state() == QProcess::Running) {
            if (platform::SingleInstance().askRunningInstanceToRaise()) {
                return true;
            }
            QTest::qWait(100);
        }
        return false;
    }

    // Waits until the running program has finished its start-up writes (settings, the catalogue
    // attempt, logos): the home folder stays the same for a few seconds in a row.
    bool waitUntilHomeSettles(QProcess& process) {
        constexpr int kQuietMs = 3000;
        const QDeadlineTimer deadline(kStartTimeoutMs);
        auto last = snapshot(home.root());
        QDeadlineTimer quiet(kQuietMs);
        while (!deadline.hasExpired() && process.state() == QProcess::Running) {
            QTest::qWait(250);
            auto now = snapshot(home.root());
            if (now != last) {
                last = std::move(now);
                quiet.setRemainingTime(kQuietMs);
            } else if (quiet.hasExpired()) {
                return true;
            }
        }
        return false;
    }

    // Waits for the end while this test's own event loop keeps running (it may be the
    // instance the process talks to).
    static bool waitForEnd(QProcess& process) {
        const QDeadlineTimer deadline(kStartTimeoutMs);
        while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
            QTest::qWait(50);
        }
        return process.state() == QProcess::NotRunning;
    }

    static void send(QProcess& process, int signal) { ::kill(process.processId(), signal); }

    int stored(const char* name) const { return store.readInteger(name).value_or(-999); }
    QString storedText(const char* name) const {
        return store.readText(name).value_or("<missing>");
    }

    TempHome home;
    platform::RegStore store = platform::RegStore::forKey("Software\\Tunavox\\TVX");

private:
    QTemporaryDir runtime_;
    QByteArray oldRuntime_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

TEST_F(TStartupTest, SecondStartAsksTheRunningInstanceToRaiseAndEndsWithoutTouchingSettings) {
    platform::SingleInstance running;
    ASSERT_TRUE(running.listen());
    QSignalSpy raise(&running, &platform::SingleInstance::raiseRequested);
    store.writeInteger("hheight", 480);
    const auto before = snapshot(home.root());

    QProcess& second = start();
    ASSERT_TRUE(waitForEnd(second));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(raise.count(), 1);
    EXPECT_EQ(snapshot(home.root()), before);
}

TEST_F(TStartupTest, SecondStartBesideARunningProgramLeavesItRunningAndUntouched) {
    QProcess& first = start();
    ASSERT_TRUE(waitUntilRunning(first)) << first.readAllStandardError().toStdString();
    ASSERT_TRUE(waitUntilHomeSettles(first));
    const auto before = snapshot(home.root());

    QProcess& second = start();
    ASSERT_TRUE(waitForEnd(second));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(snapshot(home.root()), before);

    send(first, SIGTERM);
    ASSERT_TRUE(waitForEnd(first));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
}

TEST_F(TStartupTest, ProgramKilledHardDoesNotBlockTheNextStart) {
    QProcess& killed = start();
    ASSERT_TRUE(waitUntilRunning(killed));
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished());

    QProcess& next = start();
    ASSERT_TRUE(waitUntilRunning(next)) << next.readAllStandardError().toStdString();
    send(next, SIGTERM);
    ASSERT_TRUE(waitForEnd(next));
    EXPECT_EQ(next.exitCode(), 0) << next.readAllStandardError().toStdString();
    EXPECT_EQ(stored("lastplayid"), -1);
}

struct QuitSignalCase {
    const char* name;
    int number;
};

TEST_F(TStartupTest, QuitSignalClosesTheWindowAsItsCloseButtonDoesAndSavesEverything) {
    for (const QuitSignalCase c : {QuitSignalCase{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}}) {
        SCOPED_TRACE(c.name);
        store.writeInteger("istype", 1);
        store.writeText("lastplayidmy", "old");
        store.writeInteger("hheight", 520);
        store.writeInteger("pozit", 0);
        store.writeInteger("lleft", 12);
        store.writeInteger("ttop", 34);
        store.writeInteger("vvol", 64);

        QProcess& program = start();
        ASSERT_TRUE(waitUntilRunning(program)) << program.readAllStandardError().toStdString();
        send(program, c.number);
        ASSERT_TRUE(waitForEnd(program));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

        EXPECT_EQ(stored("lastplayid"), -1);
        EXPECT_EQ(storedText("lastplayidmy"), "");
        EXPECT_EQ(stored("istype"), 1);
        EXPECT_EQ(stored("hheight"), 520);
        EXPECT_EQ(stored("lleft"), 12);
        EXPECT_EQ(stored("ttop"), 34);
        EXPECT_EQ(stored("vvol"), 64);
        EXPECT_EQ(stored("minimi"), 0);
        EXPECT_EQ(stored("bmen3"), 0);
        EXPECT_EQ(storedText("lang"), "ru");
    }
}

TEST_F(TStartupTest, FirstRunStoresTheCentredPlacement) {
    QProcess& program = start();
    ASSERT_TRUE(waitUntilRunning(program));
    send(program, SIGTERM);
    ASSERT_TRUE(waitForEnd(program));
    EXPECT_EQ(stored("pozit"), 0);
    EXPECT_GT(stored("lleft") + stored("ttop"), 0);
    EXPECT_EQ(stored("hheight"), 450);
}

struct FailureCase {
    const char* what;
    bool withDataFolder;
    const char* expectedMessage;
};

TEST_F(TStartupTest, StartUpFailureIsReportedAndEndsTheProgramBeforeAnyWindow) {
    const FailureCase cases[] = {
        {"no data folder", false, "Class_name - Exception - APPDATA not found!"},
        {"unreadable setting", true, "Class_name - Exception - Error load cfg!"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(home.dataDir()).removeRecursively();
        QFile::remove(store.filePath());
        if (c.withDataFolder) {
            home.layDataFolder();
            store.writeText("hheight", "tall");
        }
        const auto before = snapshot(home.root());

        QProcess& program = start();
        ASSERT_TRUE(waitForEnd(program));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(program.exitCode(), 0);
        EXPECT_TRUE(program.readAllStandardError().contains(c.expectedMessage));
        EXPECT_EQ(snapshot(home.root()), before);  // nothing written, no data folder created
    }
}

// On a real display when one is there, so that the message-box paths run as for a user.
QProcessEnvironment displayEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (environment.contains("DISPLAY")) {
        environment.insert("QT_QPA_PLATFORM", "xcb");
        // The X keyboard library reads a fixed-length name with strndup, which AddressSanitizer's
        // strict string checks take for an overflow.
        QString asan = environment.value("ASAN_OPTIONS");
        environment.insert("ASAN_OPTIONS",
                           asan.replace("strict_string_checks=1", "strict_string_checks=0"));
    }
    return environment;
}

// Closing while the catalogue loads: the loader's hops to the windows and its error path must
// never run after the user interface has ended. Closes are spread over the whole load.
TEST_F(TStartupTest, ClosingAtAnyMomentOfASlowCatalogueLoadEndsCleanly) {
    const QByteArray password = "46028170634062";
    CatalogueServer server(catalogueArchive(300, password), std::chrono::milliseconds(1500));
    const auto services = platform::RegStore::forKey("Software\\Tunavox\\Services");
    services.writeText("catalogue1", server.host());
    services.writeText("catalogue2", server.host());
    services.writeText("zippass", QString::fromLatin1(password));

    constexpr int kRuns = 12;
    QElapsedTimer total;
    total.start();
    for (int run = 0; run < kRuns; ++run) {
        const int closeAfterMs = 300 + run * 3700 / (kRuns - 1);
        SCOPED_TRACE(closeAfterMs);
        QElapsedTimer sinceStart;
        sinceStart.start();
        QProcess& program = start(displayEnvironment());
        // Its quit-signal handler is in place once it answers as the running instance.
        ASSERT_TRUE(waitUntilRunning(program)) << program.readAllStandardError().toStdString();
        QTest::qWait(int(std::max<qint64>(0, closeAfterMs - sinceStart.elapsed())));
        send(program, SIGTERM);
        ASSERT_TRUE(waitForEnd(program));
        const QByteArray errors = program.readAllStandardError();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
        EXPECT_FALSE(errors.contains("has ended")) << errors.toStdString();
    }
    // Each run ends in seconds; a wait that hangs until a time-out shows here.
    EXPECT_LT(total.elapsed(), 240000);
}

// A modal box has its own event loop: a quit signal must still end the program, settings saved.
TEST_F(TStartupTest, QuitSignalEndsTheProgramWhileAModalBoxIsOpen) {
    QProcessEnvironment environment = displayEnvironment();
    if (environment.value("QT_QPA_PLATFORM") != "xcb") {
        GTEST_SKIP() << "needs a display (DISPLAY) for a modal box";
    }
    // No sound server: start-up shows "Media - initialize device" in a modal box.
    environment.insert("PULSE_SERVER", "unix:/nonexistent/tunavox-no-sound");
    store.writeInteger("vvol", 37);
    QProcess& program = start(environment);
    QByteArray errors;
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!errors.contains("Media - initialize device") && !deadline.hasExpired() &&
           program.state() == QProcess::Running) {
        program.waitForReadyRead(100);
        errors += program.readAllStandardError();
    }
    ASSERT_TRUE(errors.contains("Media - initialize device")) << errors.toStdString();
    // The box opens right after its text is written; a signal that comes first waits in its pipe
    // until the box's event loop runs.
    send(program, SIGTERM);
    ASSERT_TRUE(waitForEnd(program));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_EQ(stored("vvol"), 37);
    EXPECT_EQ(stored("hheight"), 450) << "the window's settings were saved";
}

}  // namespace
