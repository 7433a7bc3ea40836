#include "platform/SingleInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

using platform::SingleInstance;

namespace {

constexpr int kWaitMs = 20000;

// A fresh instance name per test, so tests never meet each other or a running player.
QString uniqueName() {
    return "tvxtest-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Starts the helper as the running instance of `name` in a process of its own.
void startRunningInstance(QProcess& process, const QString& name) {
    process.start(TVX_PLATFORM_HELPER, {"listen", name});
    ASSERT_TRUE(process.waitForReadyRead(kWaitMs));
    ASSERT_EQ(process.readLine(), "listening\n");
}

// A second start of `name` in a process of its own; its exit code is 0 when it was answered.
void startSecondStart(QProcess& process, const QString& name) {
    process.start(TVX_PLATFORM_HELPER, {"ask", name});
    ASSERT_TRUE(process.waitForStarted(kWaitMs));
}

// Leaves a socket file at `path` whose owner has gone, as a killed process does.
void leaveDeadSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(path).constData(),
                 sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// Gives the test (and the processes it starts) a runtime folder of its own.
class SingleInstanceTest : public ::testing::Test {
protected:
    SingleInstanceTest()
        : hadRuntime_(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")),
          oldRuntime_(qgetenv("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
    }
    ~SingleInstanceTest() override {
        if (hadRuntime_) {
            qputenv("XDG_RUNTIME_DIR", oldRuntime_);
        } else {
            qunsetenv("XDG_RUNTIME_DIR");
        }
    }

private:
    QTemporaryDir runtime_;
    bool hadRuntime_;
    QByteArray oldRuntime_;
};

}  // namespace

TEST_F(SingleInstanceTest, SecondStartInAnotherProcessRaisesTheRunningInstance) {
    const QString name = uniqueName();
    SingleInstance running(name);
    EXPECT_FALSE(running.askRunningInstanceToRaise());  // nobody runs yet
    ASSERT_TRUE(running.listen());
    QSignalSpy raised(&running, &SingleInstance::raiseRequested);

    QProcess second;
    startSecondStart(second, name);
    EXPECT_TRUE(raised.wait(kWaitMs));
    ASSERT_TRUE(second.waitForFinished(kWaitMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(raised.count(), 1);
}

TEST_F(SingleInstanceTest, WhileAnInstanceRunsNoOtherBecomesTheRunningOne) {
    const QString name = uniqueName();
    QProcess running;
    startRunningInstance(running, name);

    SingleInstance second(name);
    EXPECT_TRUE(second.askRunningInstanceToRaise());
    ASSERT_TRUE(running.waitForReadyRead(kWaitMs));
    EXPECT_EQ(running.readLine(), "raised\n");
    EXPECT_FALSE(second.listen());

    running.kill();
    running.waitForFinished(kWaitMs);
}

TEST_F(SingleInstanceTest, ASocketLeftByAKilledInstanceDoesNotBlockTheNextStart) {
    const QString name = uniqueName();
    QProcess killed;
    startRunningInstance(killed, name);
    killed.kill();  // SIGKILL: the socket file stays behind
    ASSERT_TRUE(killed.waitForFinished(kWaitMs));

    SingleInstance next(name);
    EXPECT_TRUE(QFile::exists(next.socketPath()));
    EXPECT_FALSE(next.askRunningInstanceToRaise());
    ASSERT_TRUE(next.listen());

    QSignalSpy raised(&next, &SingleInstance::raiseRequested);
    QProcess third;
    startSecondStart(third, name);
    EXPECT_TRUE(raised.wait(kWaitMs));
    ASSERT_TRUE(third.waitForFinished(kWaitMs));
    EXPECT_EQ(third.exitCode(), 0);
}

TEST_F(SingleInstanceTest, LeftoverFilesAtTheSocketPathDoNotBlockListening) {
    for (const bool deadSocket : {true, false}) {
        const QString name = uniqueName();
        SingleInstance instance(name);
        if (deadSocket) {
            leaveDeadSocket(instance.socketPath());
        } else {
            QFile plain(instance.socketPath());
            ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        }
        EXPECT_FALSE(instance.askRunningInstanceToRaise());
        EXPECT_TRUE(instance.listen()) << deadSocket;
    }
}

TEST_F(SingleInstanceTest, OnlyTheRaiseRequestRaises) {
    const QString name = uniqueName();
    SingleInstance running(name);
    ASSERT_TRUE(running.listen());
    QSignalSpy raised(&running, &SingleInstance::raiseRequested);

    QLocalSocket stranger;
    stranger.connectToServer(running.socketPath());
    ASSERT_TRUE(stranger.waitForConnected(kWaitMs));
    stranger.write("GET / HTTP/1.0\n");
    stranger.write(QByteArray(200, 'x'));
    stranger.flush();
    EXPECT_FALSE(raised.wait(500));
    EXPECT_EQ(raised.count(), 0);
}

TEST_F(SingleInstanceTest, AFailedListenReleasesTheLockSoThatTheNextAttemptWorks) {
    const QString name = uniqueName();
    SingleInstance instance(name);
    // A folder at the socket path: it cannot be taken away, so listening fails.
    ASSERT_TRUE(QDir().mkpath(instance.socketPath() + "/blocker"));
    EXPECT_FALSE(instance.listen());
    SingleInstance other(name);
    ASSERT_TRUE(QDir(instance.socketPath()).removeRecursively());
    EXPECT_TRUE(other.listen()) << "the failed attempt must not keep the lock";
}

namespace {

// Without a runtime folder, with a temporary folder of the test's own.
class SingleInstanceWithoutRuntimeTest : public SingleInstanceTest {
protected:
    SingleInstanceWithoutRuntimeTest() : oldTemp_(qgetenv("TMPDIR")) {
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(temp_.path()));
    }
    ~SingleInstanceWithoutRuntimeTest() override { qputenv("TMPDIR", oldTemp_); }

    QString folderOf(const QString& socketPath) const {
        return QFileInfo(socketPath).absolutePath();
    }
    QString ownFolderName() const {
        return temp_.path() + "/tunavox-" + QString::number(::getuid());
    }

private:
    QTemporaryDir temp_;
    QByteArray oldTemp_;
};

}  // namespace

TEST_F(SingleInstanceWithoutRuntimeTest, TheSocketLivesInAFolderOnlyThisUserCanEnter) {
    SingleInstance instance(uniqueName());
    ASSERT_TRUE(instance.listen());
    const QString folder = folderOf(instance.socketPath());
    EXPECT_EQ(folder, ownFolderName());
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::getuid());
}

// Another account that made the folder first (or one that others may enter) and answers in it
// as if it were the running player must neither keep the player from starting nor be asked.
TEST_F(SingleInstanceWithoutRuntimeTest, AFolderAnotherAccountPreparedIsNeverUsed) {
    const QString name = uniqueName();
    const QString taken = ownFolderName();
    ASSERT_TRUE(QDir().mkpath(taken));
    ASSERT_EQ(::chmod(QFile::encodeName(taken).constData(), 0777), 0);
    if (::getuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(taken).constData(), 65534, 65534), 0);
    }
    QLocalServer impostor;
    impostor.setSocketOptions(QLocalServer::WorldAccessOption);
    ASSERT_TRUE(impostor.listen(taken + '/' + name));
    QObject::connect(&impostor, &QLocalServer::newConnection, [&impostor] {
        QLocalSocket* peer = impostor.nextPendingConnection();
        peer->write("ok\n");
        peer->flush();
    });

    SingleInstance instance(name);
    EXPECT_NE(folderOf(instance.socketPath()), taken);
    EXPECT_FALSE(instance.askRunningInstanceToRaise());
    EXPECT_TRUE(instance.listen());
}
