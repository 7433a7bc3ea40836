#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One file of an archive: its name inside the archive and its bytes, stored unchanged.
struct ZipEntry {
    QString name;
    QByteArray data;
};

enum class ZipCipher { None, ZipCrypto, Aes128, Aes256 };
enum class ZipCompression { Deflate, Store };

// Writes zip archives as the catalogue server publishes them (libarchive's zip writer).
class ZipWriter {
public:
    // Writes `entries`, in order, to the archive at `path`, encrypted with `password` unless the
    // cipher is None. The archive is built beside `path` and renamed over it when complete, so an
    // existing archive is never left half-written. Throws std::runtime_error with libarchive's
    // message on failure (an empty password with a cipher is a failure).
    static void write(const QString& path, const QList<ZipEntry>& entries,
                      const QByteArray& password, ZipCipher cipher = ZipCipher::ZipCrypto,
                      ZipCompression compression = ZipCompression::Deflate);
};
