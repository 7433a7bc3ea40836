#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

// A catalogue server on 127.0.0.1 that answers every request with one catalogue archive, each
// answer after `delay` (a slow server), for tests that run the whole program.
class CatalogueServer {
public:
    explicit CatalogueServer(const QByteArray& archive,
                             std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    ~CatalogueServer();
    CatalogueServer(const CatalogueServer&) = delete;
    CatalogueServer& operator=(const CatalogueServer&) = delete;

    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

private:
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    std::thread thread_;
};

// A catalogue of `count` stations "Station 1" ... (genre Rock, sub-genre Indie, country
// Austria), packed as the publisher packs it; station n streams from `streamBase` followed by n.
QByteArray catalogueArchive(int count, const QByteArray& password,
                            const std::string& streamBase = "http://127.0.0.1:1/s");
