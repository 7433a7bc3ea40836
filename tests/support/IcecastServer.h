#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real Icecast2 server for one test, bound to 127.0.0.1 on a free port, running as the
// unprivileged user "nobody" (Icecast refuses to run as root) with generated passwords. It is
// started by the constructor, can be stopped and started again on the same port, and is stopped
// by the destructor.
class IcecastServer {
public:
    // Icecast's own default burst for a new listener: 64 KB, about 4 s at 128 kbps.
    static constexpr int kDefaultBurstBytes = 65536;

    // A new listener gets the last `burstBytes` of a mount's stream at once.
    explicit IcecastServer(int burstBytes = kDefaultBurstBytes);
    ~IcecastServer();
    IcecastServer(const IcecastServer&) = delete;
    IcecastServer& operator=(const IcecastServer&) = delete;

    bool start();  // waits until the server answers; false when it did not
    void stop();
    bool running() const;

    int port() const { return port_; }
    QByteArray sourcePassword() const { return sourcePassword_; }
    QByteArray url(const QString& mount) const;  // http://127.0.0.1:<port><mount>

    // Listeners connected now: to `mount`, or to every mount when it is empty; -1 when the
    // server did not answer.
    int listeners(const QString& mount = {}) const;
    // Listener connections the server has taken since it started (its "listener_connections"
    // count, which no admin request moves); -1 when the server did not answer.
    int listenerConnections() const;
    // True once a source feeds `mount`.
    bool waitForMount(const QString& mount, int timeoutMs = 10000) const;
    // Sets the title listeners get in the ICY metadata (admin "updinfo"). Listeners already
    // connected get it with the audio that follows; a new listener starts with the server's
    // burst of recent audio, which still carries the title that was current when it arrived.
    bool setTitle(const QString& mount, const QString& title) const;
    // Sets the title and waits until a new listener gets it in its first metadata block (once
    // the burst holds only audio sent after the change).
    bool setTitleForNewListeners(const QString& mount, const QString& title,
                                 int timeoutMs = 20000) const;
    // The StreamTitle of the first metadata block a new listener gets: empty when that block is
    // empty, null when the mount could not be read.
    QString firstTitleForNewListener(const QString& mount) const;

private:
    void writeConfig() const;
    int httpStatus(const std::string& path) const;
    int statistic(const std::string& tag, const QString& mount) const;

    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
    int burstBytes_;
    QByteArray sourcePassword_, adminPassword_;
};
