#pragma once

// Arclet: unpacks the first entry of a (password-protected) zip archive.
//
// The library exports exactly two C functions, so that the player can bind them by name and the
// library can be replaced without rebuilding the player. It reads traditional PKWARE encryption
// and WinZip AES (AE-1 and AE-2, 128/192/256-bit keys), stored or deflated entries, and verifies
// the CRC and the AES authentication code before anything is handed out: a result is always the
// whole entry, never partial content.

#include <stddef.h>

#if defined(ARCLET_BUILDING)
#define ARCLET_EXPORT __attribute__((visibility("default")))
#else
#define ARCLET_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Status values of fromzip.
enum ArcletStatus {
    ARCLET_OK = 0,
    ARCLET_CANNOT_OPEN = 1,    // missing, unreadable, empty or not a zip archive
    ARCLET_NO_ENTRY = 2,       // the archive holds no file entry
    ARCLET_BAD_DATA = 3,       // wrong password, or damaged/tampered data (CRC or authentication)
    ARCLET_TOO_LARGE = 4,      // the entry is larger than ARCLET_MAX_ENTRY_SIZE
    ARCLET_OUT_OF_MEMORY = 5,  // the result could not be allocated
    ARCLET_BAD_ARGUMENTS = 6,  // a null pointer, or a path that is not valid UTF-16
};

// Entries larger than this are refused; the catalogue is a few megabytes at most.
#define ARCLET_MAX_ENTRY_SIZE ((size_t)256 * 1024 * 1024)

// Reads the first file entry of the zip archive at `path` (NUL-terminated UTF-16), decrypting it
// with `password` (NUL-terminated 8-bit text; ignored for entries that are not encrypted).
// On success returns ARCLET_OK, *result holds the entry's bytes unchanged followed by one NUL that
// *size does not count, and the caller releases *result with fromzip_free. On failure returns
// another ArcletStatus value, with *result null and *size 0 (when those pointers are given).
// Keeps no state between calls; safe to call from several threads at once.
ARCLET_EXPORT int fromzip(const char16_t* path, const char* password, char** result, size_t* size);

// Releases a result of fromzip; a null pointer is ignored.
ARCLET_EXPORT void fromzip_free(char* result);

#ifdef __cplusplus
}
#endif
