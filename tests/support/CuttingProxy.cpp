/*
 * Relays TCP connections from a loopback port to a server's port and breaks them on demand. One
 * thread accepts listeners and starts a relay thread for each, which opens its own connection to
 * the server and shuttles bytes until something ends it. cut() and the destructor only set
 * atomics; the threads notice them between polls. The relay threads stay in a list under the mutex
 * until the destructor joins them.
 */
#include "tests/support/CuttingProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>

namespace {

// The longest a loop sleeps in poll() before it looks at stop_ or a cut again.
constexpr int kPollMs = 20;
// The smallest send buffer the system allows: a listener that stops reading fills it at once.
constexpr int kStrictSendBuffer = 4096;

int connectTo(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

}  // namespace

CuttingProxy::CuttingProxy(int serverPort, std::chrono::milliseconds dropUnread)
    : serverPort_(serverPort), dropUnread_(dropUnread) {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // Binding to port 0 let the system choose, so the real port has to be read back for url().
    socklen_t length = sizeof address;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    ::listen(socket_, 16);
    acceptor_ = std::thread([this] { accept(); });
}

CuttingProxy::~CuttingProxy() {
    stop_ = true;
    // The acceptor goes first: once it has ended, no relay can be added to the list being joined.
    // relay() never takes the mutex, so holding it during the joins cannot deadlock.
    acceptor_.join();
    ::close(socket_);
    std::lock_guard lock(mutex_);
    for (std::thread& relay : relays_) {
        relay.join();
    }
}

QByteArray CuttingProxy::url(const QString& mount) const {
    return "http://127.0.0.1:" + QByteArray::number(port_) + mount.toUtf8();
}

void CuttingProxy::cut(std::chrono::milliseconds outage) {
    const auto now = Clock::now();
    // The outage is set before the cut: a listener that reconnects as soon as its relay drops must
    // already find the path down.
    outageEnds_ = (now + outage).time_since_epoch().count();
    cutAt_ = now.time_since_epoch().count();
}

bool CuttingProxy::cutSince(Clock::time_point opened) const {
    // Each relay compares the last cut with its own start, so one cut ends the connections older
    // than it and leaves later ones alone.
    return Clock::time_point(Clock::duration(cutAt_.load())) >= opened;
}

void CuttingProxy::accept() {
    while (!stop_) {
        pollfd waiting{socket_, POLLIN, 0};
        if (::poll(&waiting, 1, kPollMs) <= 0) {
            continue;
        }
        const int listener = ::accept(socket_, nullptr, nullptr);
        if (listener < 0) {
            continue;
        }
        if (Clock::now() < Clock::time_point(Clock::duration(outageEnds_.load()))) {
            ::close(listener);  // the path is down
            continue;
        }
        std::lock_guard lock(mutex_);
        relays_.emplace_back([this, listener] { relay(listener); });
    }
}

// Strict: bytes wait for the listener and it has taken none for too long.
bool CuttingProxy::stalled(std::size_t pending, Clock::time_point& tookAt) const {
    // With nothing pending the clock restarts, so a quiet server is never held against the
    // listener. Given a limit of 2000 ms, a listener that last took bytes at 5.0 s is dropped from
    // 7.0 s on if bytes still wait. A limit of 0 turns the check off.
    const auto now = Clock::now();
    if (pending == 0) {
        tookAt = now;
    }
    return dropUnread_.count() > 0 && now - tookAt >= dropUnread_;
}

// Passes bytes both ways until either side closes, a cut, or (strict) a listener that stopped
// reading.
void CuttingProxy::relay(int listener) {
    // Taken before connecting to the server, so a cut during the connect also ends this relay.
    const auto opened = Clock::now();
    auto tookAt = opened;
    const int server = connectTo(serverPort_);
    if (server >= 0) {
        ++relayed_;
    }
    if (dropUnread_.count() > 0) {
        ::setsockopt(listener, SOL_SOCKET, SO_SNDBUF, &kStrictSendBuffer, sizeof kStrictSendBuffer);
    }
    std::array<char, 16384> chunk{};
    std::vector<char> pending;  // from the server, not yet taken by the listener
    while (server >= 0 && !stop_ && !cutSince(opened)) {
        // The server is polled for data only when nothing is pending, so a slow listener holds the
        // stream back instead of growing the buffer. POLLOUT is asked for only while bytes wait;
        // otherwise an idle, writable socket would make poll() return at once and the loop spin.
        std::array<pollfd, 2> fds{pollfd{listener, POLLIN, 0},
                                  pollfd{server, short(pending.empty() ? POLLIN : 0), 0}};
        if (!pending.empty()) {
            fds[0].events |= POLLOUT;
        }
        ::poll(fds.data(), fds.size(), kPollMs);
        if (fds[0].revents & (POLLERR | POLLHUP)) {
            break;
        }
        if (fds[0].revents & POLLIN) {
            const ssize_t n = ::recv(listener, chunk.data(), chunk.size(), 0);
            if (n <= 0 || ::send(server, chunk.data(), std::size_t(n), MSG_NOSIGNAL) != n) {
                break;
            }
        }
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            const ssize_t n = ::recv(server, chunk.data(), chunk.size(), 0);
            if (n <= 0) {
                break;
            }
            pending.assign(chunk.data(), chunk.data() + n);
        }
        if (!pending.empty()) {
            // Must not block, or a listener that stopped reading would keep the loop from seeing a
            // cut, a stop or the stall limit. A partial send counts as reading: if 4000 of 16384
            // bytes go, 12384 stay pending and the stall clock restarts.
            const ssize_t n =
                ::send(listener, pending.data(), pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                pending.erase(pending.begin(), pending.begin() + n);
                tookAt = Clock::now();
            }
        }
        if (stalled(pending.size(), tookAt)) {
            ++droppedUnread_;
            break;
        }
    }
    if (server >= 0) {
        ::close(server);
    }
    ::close(listener);
}
