#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

// A TCP relay on 127.0.0.1 in front of a stream server, as the network between a listener and
// its station: it passes every connection through to the server's port, and a test cuts it.
// cut() drops every connection at once and, for the outage's length, takes new ones only to
// close them; the server and its source go on meanwhile, as when a network path breaks.
//
// Given `dropUnread`, it is strict as CDN edges and busy servers are: a listener that has taken
// nothing for that long is dropped. Its socket buffers are kept small, so a listener that stops
// reading is found out within seconds (over loopback a plain connection otherwise absorbs tens of
// seconds of a stream that nobody reads).
class CuttingProxy {
public:
    explicit CuttingProxy(int serverPort,
                          std::chrono::milliseconds dropUnread = std::chrono::milliseconds(0));
    ~CuttingProxy();
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;

    QByteArray url(const QString& mount) const;  // http://127.0.0.1:<port><mount>
    void cut(std::chrono::milliseconds outage);
    // Connections passed through to the server.
    int relayed() const { return relayed_; }
    // Listeners dropped for not reading.
    int droppedUnread() const { return droppedUnread_; }

private:
    using Clock = std::chrono::steady_clock;
    void accept();
    void relay(int listener);
    bool cutSince(Clock::time_point opened) const;

    bool stalled(std::size_t pending, Clock::time_point& tookAt) const;

    int serverPort_;
    std::chrono::milliseconds dropUnread_;
    int socket_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<Clock::rep> cutAt_{0}, outageEnds_{0};
    std::atomic<int> relayed_{0};
    std::atomic<int> droppedUnread_{0};
    std::mutex mutex_;
    std::vector<std::thread> relays_;
    std::thread acceptor_;
};
