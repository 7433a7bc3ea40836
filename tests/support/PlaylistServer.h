#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
}

// An HTTP server on 127.0.0.1 that answers the paths a test gives it: playlist files and pages
// with the content type of the test's choice, error answers (status and its standard reason),
// and "/silent", which takes the request and never answers.
class PlaylistServer {
public:
    PlaylistServer();
    ~PlaylistServer();
    PlaylistServer(const PlaylistServer&) = delete;
    PlaylistServer& operator=(const PlaylistServer&) = delete;

    void serve(const QString& path, const QByteArray& contentType, const QByteArray& body);
    void fail(const QString& path, int status);
    QByteArray url(const QString& path) const;

private:
    struct Answer {
        int status = 200;
        QByteArray contentType, body;
    };

    mutable std::mutex mutex_;
    std::map<QString, Answer> answers_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    int port_ = 0;
};
