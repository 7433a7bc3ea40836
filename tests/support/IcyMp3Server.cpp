/*
 * Serves an endless tone over HTTP or HTTPS and weaves ICY metadata blocks into it. Each request's
 * handler plays the tone through its own MetadataInserter, which calls back into metadataBlock()
 * at each interval boundary. The title is shared with the test's thread under mutex_, so
 * setTitle() reaches a connected listener at its next boundary.
 */
#include "tests/support/IcyMp3Server.h"

#include "tests/support/TestCertificates.h"

#include <httplib.h>

#include <algorithm>
#include <functional>

namespace {
constexpr int kListenerBurstMs = 4000;
constexpr int kMetaInterval = 8192;
constexpr int kMetaUnit = 16;  // a metadata block's length byte counts units of 16 bytes

// Splits the audio into intervals of kMetaInterval bytes with a metadata block after each.
class MetadataInserter {
public:
    MetadataInserter(httplib::DataSink& sink, std::function<QByteArray()> nextBlock)
        : sink_(sink), nextBlock_(std::move(nextBlock)) {}

    // A piece that crosses a boundary is split around the block: with used_ at 8000, a piece of
    // 417 bytes goes out as 192 bytes, the block, then 225 bytes. False means the listener is
    // gone.
    bool write(const char* data, std::size_t size) {
        while (size > 0) {
            const std::size_t part = std::min(size, std::size_t(kMetaInterval - used_));
            if (!send(data, part)) {
                return false;
            }
            data += part;
            size -= part;
            used_ += int(part);
            if (used_ == kMetaInterval) {
                used_ = 0;
                // The title is read only now, so the block carries the newest one. Its bytes don't
                // count in used_, because "icy-metaint" measures audio alone.
                const QByteArray meta = nextBlock_();
                if (!send(meta.constData(), std::size_t(meta.size()))) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    bool send(const char* data, std::size_t size) {
        return sink_.is_writable() && sink_.write(data, size);
    }

    httplib::DataSink& sink_;
    std::function<QByteArray()> nextBlock_;
    int used_ = 0;
};
}  // namespace

namespace {
std::unique_ptr<httplib::Server> makeServer(const TestCertificates* tls) {
    if (tls == nullptr) {
        return std::make_unique<httplib::Server>();
    }
    // Both certificate files are read in this constructor; afterwards only the flag tls_ is
    // needed, for url().
    return std::make_unique<httplib::SSLServer>(tls->certificateFile().toLocal8Bit().constData(),
                                                tls->keyFile().toLocal8Bit().constData());
}
}  // namespace

IcyMp3Server::IcyMp3Server(QByteArray titleBytes, int frequencyHz, const TestCertificates* tls)
    : tone_(frequencyHz),
      title_(std::move(titleBytes)),
      server_(makeServer(tls)),
      tls_(tls != nullptr) {
    server_->Get(R"(/.*)", [this](const httplib::Request&, httplib::Response& response) {
        response.set_header("icy-metaint", std::to_string(kMetaInterval));
        response.set_header("icy-name", "Loopback ICY");
        response.set_chunked_content_provider(
            "audio/mpeg", [this](std::size_t, httplib::DataSink& sink) {
                // One inserter per connection, since a listener counts the interval from the first
                // byte of its own response body.
                MetadataInserter inserter(sink, [this] { return metadataBlock(); });
                tone_.play(
                    [&](const char* data, std::size_t size) { return inserter.write(data, size); },
                    stop_, kListenerBurstMs);
                sink.done();
                return true;
            });
    });
    // Binding before the thread starts means the port is known to url() as soon as the constructor
    // returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

IcyMp3Server::~IcyMp3Server() {
    // Set first: the tone has no end of its own, and the join below waits for handlers that are
    // still playing it.
    stop_ = true;
    server_->stop();
    thread_.join();
}

QByteArray IcyMp3Server::url() const {
    return (tls_ ? "https" : "http") + QByteArray("://127.0.0.1:") + QByteArray::number(port_) +
           "/icy.mp3";
}

void IcyMp3Server::setTitle(QByteArray titleBytes) {
    std::lock_guard lock(mutex_);
    title_ = std::move(titleBytes);
}

QByteArray IcyMp3Server::metadataBlock() const {
    QByteArray text;
    {
        std::lock_guard lock(mutex_);
        text = "StreamTitle='" + title_ + "';";
    }
    // Rounds up to whole units. A title of 5 bytes makes 13 + 5 + 2 = 20 bytes of text, so 2 units
    // and 12 zero bytes of padding; an empty title makes 15 bytes, so 1 unit.
    const int units = (int(text.size()) + kMetaUnit - 1) / kMetaUnit;
    text.append(QByteArray(units * kMetaUnit - text.size(), '\0'));
    return char(units) + text;
}
