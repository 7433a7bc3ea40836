/*
 * Builds a zip in a ".part" file and renames it into place once it is complete. write() opens the
 * archive, adds the entries one after another and closes it; libarchive's status codes pass
 * through check(), which turns failures into exceptions. A single catch block in write() then
 * removes the partial file, while smart pointers release the libarchive handles.
 */
#include "tools/publisher/ZipWriter.h"

#include <archive.h>
#include <archive_entry.h>

#include <QFile>

#include <cstdio>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Runs on exceptions too. The status of the free call is dropped, which is why write() closes the
// archive explicitly first.
struct ArchiveFree {
    void operator()(archive* handle) const { archive_write_free(handle); }
};
struct EntryFree {
    void operator()(archive_entry* entry) const { archive_entry_free(entry); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveFree>;

// A null result means no encryption, and openArchive() then ignores the password.
const char* encryptionOption(ZipCipher cipher) {
    switch (cipher) {
        case ZipCipher::ZipCrypto:
            return "zip:encryption=zipcrypt";
        case ZipCipher::Aes128:
            return "zip:encryption=aes128";
        case ZipCipher::Aes256:
            return "zip:encryption=aes256";
        case ZipCipher::None:
            break;
    }
    return nullptr;
}

const char* compressionOption(ZipCompression compression) {
    return compression == ZipCompression::Store ? "zip:compression=store"
                                                : "zip:compression=deflate";
}

// libarchive's warnings are negative as well, so a warning also throws, not just a fatal error.
void check(archive* handle, int status, const std::string& what) {
    if (status < ARCHIVE_OK) {
        const char* message = archive_error_string(handle);
        throw std::runtime_error(what + ": " + (message ? message : "unknown error"));
    }
}

// The order matters: the "zip:" options address the format chosen before them, and all settings
// must precede the open call. The password is tested before any file is created.
ArchivePtr openArchive(const QByteArray& filePath, const QByteArray& password, ZipCipher cipher,
                       ZipCompression compression) {
    ArchivePtr handle(archive_write_new());
    if (!handle) {
        throw std::bad_alloc();
    }
    archive* a = handle.get();
    check(a, archive_write_set_format_zip(a), "zip format");
    check(a, archive_write_set_options(a, compressionOption(compression)), "compression");
    if (const char* option = encryptionOption(cipher)) {
        if (password.isEmpty()) {
            throw std::runtime_error("an encrypted archive needs a password");
        }
        check(a, archive_write_set_options(a, option), "encryption");
        check(a, archive_write_set_passphrase(a, password.constData()), "password");
    }
    check(a, archive_write_open_filename(a, filePath.constData()),
          "create " + filePath.toStdString());
    return handle;
}

void writeEntry(archive* a, const ZipEntry& entry) {
    std::unique_ptr<archive_entry, EntryFree> header(archive_entry_new());
    if (!header) {
        throw std::bad_alloc();
    }
    archive_entry_set_pathname_utf8(header.get(), entry.name.toUtf8().constData());
    archive_entry_set_filetype(header.get(), AE_IFREG);
    archive_entry_set_perm(header.get(), 0644);
    archive_entry_set_size(header.get(), entry.data.size());
    // The entry carries the current time, so equal input does not give byte-identical archives.
    archive_entry_set_mtime(header.get(), std::time(nullptr), 0);
    check(a, archive_write_header(a, header.get()), "entry header");

    qsizetype written = 0;
    // A call may accept fewer bytes than offered: if 600 of 1000 are taken, the next pass offers
    // 400 from offset 600. Empty data skips the loop.
    while (written < entry.data.size()) {
        const la_ssize_t count =
            archive_write_data(a, entry.data.constData() + written, entry.data.size() - written);
        // Zero progress would loop forever, so it is treated as fatal; check() throws in both
        // cases and the addition below sees positive counts only.
        if (count <= 0) {
            check(a, count < 0 ? static_cast<int>(count) : ARCHIVE_FATAL, "entry data");
        }
        written += count;
    }
    check(a, archive_write_finish_entry(a), "entry end");
}

}  // namespace

void ZipWriter::write(const QString& path, const QList<ZipEntry>& entries,
                      const QByteArray& password, ZipCipher cipher, ZipCompression compression) {
    const QByteArray finalPath = QFile::encodeName(path);
    const QByteArray partPath = finalPath + ".part";
    try {
        ArchivePtr handle = openArchive(partPath, password, cipher, compression);
        for (const ZipEntry& entry : entries) {
            writeEntry(handle.get(), entry);
        }
        // Closing writes the zip's central directory, so late write errors surface here, before
        // the rename.
        check(handle.get(), archive_write_close(handle.get()), "close");
    } catch (...) {
        std::remove(partPath.constData());
        throw;
    }
    if (std::rename(partPath.constData(), finalPath.constData()) != 0) {
        std::remove(partPath.constData());
        throw std::runtime_error("cannot replace " + finalPath.toStdString());
    }
}
