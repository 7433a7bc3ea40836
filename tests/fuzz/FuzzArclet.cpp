// Arclet's fromzip on any bytes as the archive file: it must fail cleanly or hand out the whole
// entry, never read or write out of bounds. The bytes go to an in-memory file, passed by its
// /proc path, so no disk is involved.
#include "arclet/Arclet.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// One memory file for the whole run, rewritten for each input.
int memoryFile() {
    static const int fd = memfd_create("fuzz-archive", MFD_CLOEXEC);
    return fd;
}

std::u16string procPath(int fd) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    return std::u16string(path.begin(), path.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = memoryFile();
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != ssize_t(size)) {
        std::abort();
    }
    static const std::u16string path = procPath(fd);
    for (const char* password : {"46028170634062", ""}) {
        char* text = nullptr;
        std::size_t length = 0;
        const int status = fromzip(path.c_str(), password, &text, &length);
        if (status == ARCLET_OK) {
            if (text == nullptr || text[length] != '\0' || length > ARCLET_MAX_ENTRY_SIZE) {
                std::abort();
            }
        } else if (text != nullptr || length != 0) {
            std::abort();
        }
        fromzip_free(text);
    }
    return 0;
}
