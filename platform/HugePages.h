#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Large buffers that are filled once from start to end (an unpacked archive entry, the parser's
// buffers) cost one page fault per 4 KiB, more than the work done in them on some machines.
// Asking for transparent huge pages before the first write makes that one fault per 2 MiB.
// Header-only, so that the archive library can use it without linking the platform layer.
struct HugePages {
    static constexpr std::size_t pageSize = 2 * 1024 * 1024;
    // From this size on, a buffer is worth backing with huge pages.
    static constexpr std::size_t worthFrom = 4 * 1024 * 1024;

    static constexpr std::size_t roundUp(std::size_t size) {
        return (size + pageSize - 1) & ~(pageSize - 1);
    }

    // Advises the whole huge pages inside the range. Only a hint: without transparent huge
    // pages nothing changes.
    static void prefer(const void* buffer, std::size_t size) {
        const auto start = reinterpret_cast<std::uintptr_t>(buffer);
        const std::uintptr_t first = roundUp(start);
        const std::uintptr_t end = (start + size) & ~(pageSize - 1);
        if (end > first) {
            madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
        }
    }

    // A buffer freed with std::free. A large one starts on a huge page boundary, so that all of
    // it can be backed by huge pages.
    static void* allocate(std::size_t size) {
        if (size < worthFrom) {
            return std::malloc(size);
        }
        return std::aligned_alloc(pageSize, roundUp(size));
    }
};
