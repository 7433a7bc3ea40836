#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace platform {

// Keeps the program to one running instance per user. The running instance holds an exclusive
// lock on a file in the user's runtime folder ($XDG_RUNTIME_DIR, else a folder of the user's own
// with mode 0700 in the temporary folder, which no other account can take over) and listens on a
// local socket beside it. A second start connects, asks it to raise its window and ends. The
// system drops the lock when a process dies, so a socket left by a killed instance never blocks
// the next start; a failed listen releases the lock. Touches nothing but these two.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& name = QStringLiteral("idTUNAVOX"),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another instance answered; it has been asked to raise its window.
    bool askRunningInstanceToRaise();

    // Makes this process the running instance. False when another instance holds the lock
    // (it is starting or running) or the socket cannot be opened.
    bool listen();

    QString socketPath() const;

Q_SIGNALS:
    // In the running instance: a second start asked for the window.
    void raiseRequested();

private:
    void releaseLock();
    void acceptConnections();
    void answer(QLocalSocket* peer);

    QString socketPath_;
    QString lockPath_;
    int lockFd_ = -1;
    QLocalServer* server_ = nullptr;
};

}  // namespace platform
