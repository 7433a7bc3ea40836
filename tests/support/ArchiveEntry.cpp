/*
 * Unpacks through the archive library's C interface and copies the result into a QByteArray, so
 * that the library's own buffer can be freed before returning.
 */
#include "tests/support/ArchiveEntry.h"

#include "arclet/Arclet.h"

ArchiveEntry ArchiveEntry::unpack(const QString& path, const QByteArray& password) {
    char* result = nullptr;
    size_t size = 0;
    ArchiveEntry entry;
    entry.status = fromzip(reinterpret_cast<const char16_t*>(path.utf16()), password.constData(),
                           &result, &size);
    entry.bytes = QByteArray(result, static_cast<qsizetype>(size));
    fromzip_free(result);
    return entry;
}
