#pragma once

#include <httplib.h>

#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <thread>

// An HTTP server on 127.0.0.1 for one test: GET handlers by path pattern, every request recorded
// as "GET /path" in arrival order. Handlers run on the server's threads.
class LoopbackServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void get(const std::string& pattern, Handler handler);
    void serveBytes(const std::string& path, const QByteArray& bytes);  // 200 with the bytes
    // Starts listening; handlers must be registered before.
    void start();

    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    QString url(const QString& path) const { return "http://" + host() + path; }
    QStringList requests() const;

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable QMutex mutex_;
    QStringList requests_;
};
