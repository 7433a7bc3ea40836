#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kConnectTimeoutMs = 1000;
constexpr int kAnswerTimeoutMs = 3000;
const QByteArray kRaise = "raise\n";
const QByteArray kRaised = "ok\n";

constexpr int kPrivateFolderAttempts = 16;

// A folder this user owns and no one else may enter.
bool isPrivateFolder(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// Without a runtime folder the socket lives in a folder of this user's own in the shared
// temporary folder ("tunavox-<uid>", mode 0700). A folder of that name that another account made
// first, or that others may enter, is never used: the next name ("tunavox-<uid>-1", ...) is, so
// no other account can answer in place of the running instance or keep this one from starting.
// Empty when none can be had.
QString privateTempFolder() {
    const QString base = QDir::tempPath() + "/tunavox-" + QString::number(::getuid());
    for (int attempt = 0; attempt < kPrivateFolderAttempts; ++attempt) {
        const QString folder = attempt == 0 ? base : base + '-' + QString::number(attempt);
        const QByteArray native = QFile::encodeName(folder);
        ::mkdir(native.constData(), S_IRWXU);
        if (isPrivateFolder(native)) {
            return folder;
        }
    }
    return {};
}

// The socket's path: in $XDG_RUNTIME_DIR (private to the user by definition), else in a private
// folder of the temporary folder. Empty when there is no private place for it.
QString basePath(const QString& name) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        return runtime + '/' + name;
    }
    const QString folder = privateTempFolder();
    return folder.isEmpty() ? QString() : folder + '/' + name;
}

}  // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), socketPath_(basePath(name)), lockPath_(socketPath_ + ".lock") {}

SingleInstance::~SingleInstance() {
    if (server_ != nullptr) {
        server_->close();
    }
    releaseLock();
}

QString SingleInstance::socketPath() const {
    return socketPath_;
}

bool SingleInstance::askRunningInstanceToRaise() {
    if (socketPath_.isEmpty()) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        return false;
    }
    socket.write(kRaise);
    socket.waitForBytesWritten(kConnectTimeoutMs);
    // The answer only confirms the request was read; a busy instance that answers late still
    // runs and will raise its window when it gets to it.
    socket.waitForReadyRead(kAnswerTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen() {
    if (server_ != nullptr) {
        return true;
    }
    if (socketPath_.isEmpty()) {
        return false;
    }
    const QByteArray lockFile = QFile::encodeName(lockPath_);
    lockFd_ = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0 || ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        releaseLock();
        return false;
    }
    // Holding the lock, any socket file found is stale: its owner has ended.
    QLocalServer::removeServer(socketPath_);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(socketPath_)) {
        // Not the running instance after all: the lock goes, so that a later attempt (or
        // another start) can try again from the beginning.
        delete server;
        releaseLock();
        return false;
    }
    server_ = server;
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::releaseLock() {
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { answer(peer); });
        answer(peer);
    }
}

void SingleInstance::answer(QLocalSocket* peer) {
    if (!peer->canReadLine()) {
        if (peer->bytesAvailable() > kRaise.size()) {
            peer->abort();  // not one of ours
        }
        return;
    }
    const QByteArray request = peer->readLine();
    if (request == kRaise) {
        peer->write(kRaised);
        peer->flush();
        Q_EMIT raiseRequested();
    }
}

}  // namespace platform
