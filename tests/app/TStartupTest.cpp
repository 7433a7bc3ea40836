// The program's start and end, driven as a user's session would: the real Tunavox binary in a
// throw-away home, quit signals sent to it, a second start next to it.
#include "platform/RegStore.h"
#include "platform/SingleInstance.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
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

    QProcess& start() {
        const QString binaryDir = qEnvironmentVariable("TVX_BINARY_DIR");
        EXPECT_FALSE(binaryDir.isEmpty()) << "TVX_BINARY_DIR must name the build folder";
        auto& process = *processes_.emplace_back(std::make_unique<QProcess>());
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

}  // namespace
