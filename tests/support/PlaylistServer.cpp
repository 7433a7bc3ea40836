/*
 * Answers HTTP requests from a map of path to answer, which the test's thread fills and the
 * server's handlers read under mutex_. The map is consulted at each request, so serve() and fail()
 * take effect while the server runs.
 */
#include "tests/support/PlaylistServer.h"

#include <httplib.h>

#include <chrono>

namespace {
constexpr auto kSilentAtMost = std::chrono::seconds(60);
}  // namespace

PlaylistServer::PlaylistServer() : server_(std::make_unique<httplib::Server>()) {
    // Registered before the catch-all pattern, which matches this path too: the first handler that
    // matches wins.
    server_->Get("/silent", [this](const httplib::Request&, httplib::Response& response) {
        const auto until = std::chrono::steady_clock::now() + kSilentAtMost;
        // Sleeps in short steps so that the destructor waits about 50 ms for this handler, not the
        // full minute.
        while (!stop_ && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        response.status = 503;
    });
    server_->Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex_);
        const auto found = answers_.find(QString::fromStdString(request.path));
        if (found == answers_.end()) {
            response.status = 404;
            return;
        }
        response.status = found->second.status;
        if (found->second.status == 200) {
            response.set_content(found->second.body.toStdString(),
                                 found->second.contentType.toStdString());
        }
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

PlaylistServer::~PlaylistServer() {
    // Must precede the join, which waits for a "/silent" request still being held.
    stop_ = true;
    server_->stop();
    thread_.join();
}

void PlaylistServer::serve(const QString& path, const QByteArray& contentType,
                           const QByteArray& body) {
    std::lock_guard lock(mutex_);
    // Replaces an earlier answer for the same path, including one set by fail().
    answers_[path] = {200, contentType, body};
}

void PlaylistServer::fail(const QString& path, int status) {
    std::lock_guard lock(mutex_);
    answers_[path] = {status, {}, {}};
}

QByteArray PlaylistServer::url(const QString& path) const {
    return "http://127.0.0.1:" + QByteArray::number(port_) + path.toUtf8();
}
