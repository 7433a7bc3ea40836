// The two C exports of libArclet.

#include <cstdlib>
#include <new>

#include "arclet/Arclet.h"
#include "arclet/FirstEntryReader.h"
#include "arclet/Utf16.h"

extern "C" int fromzip(const char16_t* path, const char* password, char** result, size_t* size) {
    if (result) {
        *result = nullptr;
    }
    if (size) {
        *size = 0;
    }
    if (!path || !password || !result || !size) {
        return ARCLET_BAD_ARGUMENTS;
    }
    try {
        // libarchive reads standard input for an empty name, so an empty path is refused here.
        const auto utf8Path = arclet::utf16ToUtf8(path);
        if (!utf8Path || utf8Path->empty()) {
            return ARCLET_BAD_ARGUMENTS;
        }
        arclet::FirstEntryReader reader;
        if (const int status = reader.read(*utf8Path, password); status != ARCLET_OK) {
            return status;
        }
        *size = reader.size();
        *result = reader.release();
        return ARCLET_OK;
    } catch (const std::bad_alloc&) {
        return ARCLET_OUT_OF_MEMORY;
    }
}

extern "C" void fromzip_free(char* result) {
    std::free(result);
}
