/*
 * Serves one fixed catalogue archive over HTTP on loopback and builds such archives from generated
 * JSON. A test hands the bytes from catalogueArchive() to the constructor, which binds a port and
 * then listens on a thread of its own. The destructor stops the server and waits for that thread.
 */
#include "tests/support/CatalogueServer.h"

#include "tools/publisher/ZipWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <httplib.h>

CatalogueServer::CatalogueServer(const QByteArray& archive, std::chrono::milliseconds delay)
    : server_(std::make_unique<httplib::Server>()) {
    // The handler holds its own copies of the archive and the delay, since it runs long after the
    // constructor's arguments are gone.
    const auto answer = [archive, delay](const httplib::Request&, httplib::Response& reply) {
        std::this_thread::sleep_for(delay);
        reply.set_header("Last-Modified", "Tue, 15 Dec 2026 10:00:00 GMT");
        reply.set_content(archive.toStdString(), "application/zip");
    };
    server_->Get(".*", answer);
    // The port is bound before the thread starts, so host() is right as soon as the constructor
    // returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

CatalogueServer::~CatalogueServer() {
    server_->stop();
    thread_.join();
}

QByteArray catalogueArchive(int count, const QByteArray& password, const std::string& streamBase) {
    std::string stations;
    for (int id = 1; id <= count; ++id) {
        const std::string n = std::to_string(id);
        // Station 3 gets id 3 and uid 30. The comma goes before each station but the first, so a
        // count of 0 leaves an empty array.
        stations += std::string(id > 1 ? "," : "") + R"({"id": )" + n + R"(, "uid": )" + n +
                    R"(0, "recomended": 0, "name": "Station )" + n +
                    R"(", "descr": "", "stream": ")" + streamBase + n +
                    R"(", "logo": "http://127.0.0.1:1/l/)" + n + R"(.png", "created": "",)" +
                    R"( "country_id": 1, "genres_ids": [1], "subgenres_ids": [5]})";
    }
    const std::string document =
        R"({"version": "1", "genres": [{"id": 1, "name": "Rock"}],)"
        R"( "subgenres": [{"id": 5, "name": "Indie"}], "countries": [{"id": 1, "name": "Austria"}],)"
        R"( "genres_subgenres": {"1": [5]}, "stations": [)" +
        stations + "]}";
    QTemporaryDir dir;
    const QString path = dir.filePath("catalogue.zip");
    ZipWriter::write(path, {{"list.json", QByteArray::fromStdString(document)}}, password);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    // The bytes are read into memory before the temporary directory is removed on return.
    return file.readAll();
}
