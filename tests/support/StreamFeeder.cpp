/*
 * Acts as an Icecast source client on a thread of its own: feed() connects, sends the request head
 * and then plays the tone into the socket until stop_ is set or a send fails. The test steers and
 * watches it through atomics alone. Construction starts the feed and destruction stops it.
 */
#include "tests/support/StreamFeeder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Sent at once on connecting, so that the server's burst for new listeners is full at once.
constexpr int kSourceBurstMs = 4000;
}  // namespace

// An `otherHz` of 0 means no second tone.
StreamFeeder::StreamFeeder(int port, QByteArray password, QString mount, Format, int frequencyHz,
                           int otherHz)
    : StreamFeeder(port, std::move(password), std::move(mount), ToneMp3(frequencyHz),
                   otherHz > 0 ? std::optional<ToneMp3>(ToneMp3(otherHz)) : std::nullopt) {}

StreamFeeder::StreamFeeder(int port, QByteArray password, QString mount, ToneMp3 tone,
                           std::optional<ToneMp3> other)
    : port_(port),
      password_(std::move(password)),
      mount_(std::move(mount)),
      tone_(std::move(tone)),
      other_(std::move(other)) {
    start();
}

StreamFeeder::~StreamFeeder() {
    stop();
}

void StreamFeeder::start() {
    // A feed that ended by itself leaves its thread joinable, so stop() has to be called before
    // start() can begin a new one.
    if (thread_.joinable()) {
        return;
    }
    stop_ = false;
    // Set before the thread exists, so running() is true right after start() and a feed that fails
    // at once can't have its false overwritten.
    running_ = true;
    thread_ = std::thread([this] {
        feed();
        running_ = false;
    });
}

void StreamFeeder::stop() {
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool StreamFeeder::running() const {
    return running_;
}

// send() may take only part of the data, so the loop goes on with the rest. MSG_NOSIGNAL turns a
// connection closed by the server into an error return, where SIGPIPE would end the whole test
// process.
bool StreamFeeder::sendAll(int socket, const char* data, std::size_t size) const {
    while (size > 0) {
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        data += sent;
        size -= std::size_t(sent);
    }
    return true;
}

void StreamFeeder::feed() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return;
    }
    // No length is given because the tone has no end: the body lasts until the socket closes. The
    // login is "source:" and the password in Base64, as Basic authentication wants it.
    const QByteArray request = "PUT " + mount_.toUtf8() +
                               " HTTP/1.1\r\n"
                               "Host: 127.0.0.1:" +
                               QByteArray::number(port_) +
                               "\r\n"
                               "Authorization: Basic " +
                               ("source:" + password_).toBase64() +
                               "\r\n"
                               "Content-Type: audio/mpeg\r\n"
                               "Ice-Public: 0\r\n"
                               "Ice-Name: Test tone\r\n\r\n";
    if (sendAll(socket, request.constData(), std::size_t(request.size()))) {
        // The switch and the counter are passed by address, so setOtherTone() and framesSent()
        // work while this call is still playing.
        tone_.play([&](const char* data, std::size_t size) { return sendAll(socket, data, size); },
                   stop_, kSourceBurstMs, other_ ? &*other_ : nullptr, &useOther_, &sent_);
    }
    ::close(socket);
}
