// Writes the synthetic catalogue as the catalogue server publishes it, for benchmarks that start
// the real program against a loopback server:
//   synthetic_archive OUT.zip STATIONS LOGO_BASE [PASSWORD]
// LOGO_BASE replaces the invented logo host, so that the program's logo pass asks that server.
#include "SyntheticCatalogue.h"

#include "tools/publisher/ZipWriter.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: synthetic_archive OUT.zip STATIONS LOGO_BASE [PASSWORD]\n");
        return 2;
    }
    const QByteArray password = argc > 4 ? QByteArray(argv[4]) : QByteArray("46028170634062");
    QByteArray json = SyntheticCatalogue::json(std::stoi(argv[2]));
    json.replace("http://logo.example/", argv[3]);
    try {
        ZipWriter::write(QString::fromLocal8Bit(argv[1]), {{"list_en.json", json}}, password);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "synthetic_archive: %s\n", error.what());
        return 1;
    }
    return 0;
}
