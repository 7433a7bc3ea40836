#include "tests/support/PlainMp3Server.h"

#include <httplib.h>

namespace {
// As an Icecast server's burst on connect: the listener's buffer fills at once.
constexpr int kListenerBurstMs = 4000;
}  // namespace

PlainMp3Server::PlainMp3Server(int frequencyHz)
    : tone_(frequencyHz), server_(std::make_unique<httplib::Server>()) {
    server_->Get(R"(/.*)", [this](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider(
            "audio/mpeg", [this](std::size_t, httplib::DataSink& sink) {
                tone_.play(
                    [&](const char* data, std::size_t size) {
                        return sink.is_writable() && sink.write(data, size);
                    },
                    stop_, kListenerBurstMs);
                sink.done();
                return true;
            });
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    // The socket listens already: a listener that connects before the thread runs just waits.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

PlainMp3Server::~PlainMp3Server() {
    stop_ = true;
    server_->stop();
    thread_.join();
}

QByteArray PlainMp3Server::url(const QString& path) const {
    return "http://127.0.0.1:" + QByteArray::number(port_) + path.toUtf8();
}
