#pragma once

#include "tests/support/ToneMp3.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace httplib {
class Server;
}

// A station without ICY metadata: an HTTP server on 127.0.0.1 that sends every listener an
// endless live MP3 tone (chunked, in real time, after a short burst) and never an "icy-metaint".
class PlainMp3Server {
public:
    explicit PlainMp3Server(int frequencyHz = 440);
    ~PlainMp3Server();
    PlainMp3Server(const PlainMp3Server&) = delete;
    PlainMp3Server& operator=(const PlainMp3Server&) = delete;

    QByteArray url(const QString& path = QStringLiteral("/plain.mp3")) const;

private:
    ToneMp3 tone_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    int port_ = 0;
};
