/*
 * Listens on a loopback port and runs one thread that takes connections and closes them until the
 * destructor sets stop_. The thread starts last, once the socket and port are known, and is joined
 * before the socket is closed.
 */
#include "tests/support/ClosingListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

ClosingListener::ClosingListener() {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0, so bind() picks a free one and getsockname() reports which.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(socket_, 64) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

ClosingListener::~ClosingListener() {
    stop_ = true;
    thread_.join();
    ::close(socket_);
}

QString ClosingListener::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_) + path;
}

// Wakes up now and then to notice the end of the test.
void ClosingListener::serve() {
    pollfd waiting{socket_, POLLIN, 0};
    while (!stop_) {
        // Without a connection poll() returns after 50 ms, which bounds how long the destructor
        // waits for the thread.
        if (::poll(&waiting, 1, 50) <= 0) {
            continue;
        }
        const int connection = ::accept(socket_, nullptr, nullptr);
        if (connection >= 0) {
            ++accepted_;
            ::close(connection);
        }
    }
}
