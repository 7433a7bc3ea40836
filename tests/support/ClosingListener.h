#pragma once

#include <QString>

#include <atomic>
#include <thread>

// A TCP listener on 127.0.0.1 that accepts every connection and closes it at once, without a byte
// of answer: a host that takes connections but never serves. It counts the connections it took,
// each before closing it, so a client that has seen its connection fail has been counted.
class ClosingListener {
public:
    ClosingListener();
    ~ClosingListener();
    ClosingListener(const ClosingListener&) = delete;
    ClosingListener& operator=(const ClosingListener&) = delete;

    QString url(const QString& path) const;
    int accepted() const { return accepted_; }

private:
    void serve();

    int socket_ = -1;
    int port_ = 0;
    std::atomic<int> accepted_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
