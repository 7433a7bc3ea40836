#pragma once

#include "tests/support/ToneMp3.h"

#include <QByteArray>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class TestCertificates;

namespace httplib {
class Server;
}

// A station with ICY metadata whose title bytes the test chooses exactly: an HTTP server on
// 127.0.0.1 that sends every listener an endless live MP3 tone with "icy-metaint" and a metadata
// block "StreamTitle='<bytes>';" after every interval. Unlike Icecast, which stores titles as
// text, it sends the bytes as they are, so legacy 8-bit titles reach the player as real stations
// send them. The body goes out in chunked transfer, a chunk per MP3 frame; with `tls` it goes
// over HTTPS with the server certificate of `tls`.
class IcyMp3Server {
public:
    explicit IcyMp3Server(QByteArray titleBytes, int frequencyHz = 440,
                          const TestCertificates* tls = nullptr);
    ~IcyMp3Server();
    IcyMp3Server(const IcyMp3Server&) = delete;
    IcyMp3Server& operator=(const IcyMp3Server&) = delete;

    QByteArray url() const;
    void setTitle(QByteArray titleBytes);

private:
    QByteArray metadataBlock() const;

    ToneMp3 tone_;
    mutable std::mutex mutex_;
    QByteArray title_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    int port_ = 0;
    bool tls_ = false;
};
