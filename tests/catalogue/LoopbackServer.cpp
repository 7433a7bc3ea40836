/*
 * Runs an httplib server on a thread of its own and logs requests under a mutex, because they
 * arrive on the server's threads while the test reads the log.
 */
#include "LoopbackServer.h"

#include <QMutexLocker>

LoopbackServer::LoopbackServer() {
    server_.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        QMutexLocker lock(&mutex_);
        requests_ << QString::fromStdString(request.method + " " + request.path);
        // Unhandled lets the request go on to the registered GET handlers.
        return httplib::Server::HandlerResponse::Unhandled;
    });
}

LoopbackServer::~LoopbackServer() {
    // Stopping comes first: it ends the listening loop that join waits for.
    server_.stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void LoopbackServer::get(const std::string& pattern, Handler handler) {
    server_.Get(pattern, std::move(handler));
}

void LoopbackServer::serveBytes(const std::string& path, const QByteArray& bytes) {
    const std::string body = bytes.toStdString();
    get(path, [body](const httplib::Request&, httplib::Response& response) {
        response.set_content(body, "application/octet-stream");
    });
}

void LoopbackServer::start() {
    // Binding here, before the thread starts, makes the port known when start returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
}

QStringList LoopbackServer::requests() const {
    QMutexLocker lock(&mutex_);
    return requests_;
}
