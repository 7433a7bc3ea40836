#include "arclet/FirstEntryReader.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "arclet/Arclet.h"
#include "platform/HugePages.h"

namespace arclet {

namespace {

constexpr size_t kFirstChunk = 64 * 1024;
constexpr size_t kOpenBlockSize = 64 * 1024;
// Room for one byte past the limit (to notice an entry that outgrows it) and the NUL.
constexpr size_t kCapacityLimit = ARCLET_MAX_ENTRY_SIZE + 2;

}  // namespace

void FirstEntryReader::ArchiveFree::operator()(archive* handle) const {
    archive_read_free(handle);
}

FirstEntryReader::FirstEntryReader() = default;
FirstEntryReader::~FirstEntryReader() = default;

int FirstEntryReader::read(const std::string& path, const char* password) {
    if (const int status = open(path, password); status != ARCLET_OK) {
        return status;
    }
    if (const int status = findFirstFile(); status != ARCLET_OK) {
        return status;
    }
    return readData();
}

int FirstEntryReader::open(const std::string& path, const char* password) {
    archive_.reset(archive_read_new());
    if (!archive_) {
        return ARCLET_OUT_OF_MEMORY;
    }
    if (archive_read_support_format_zip(archive_.get()) != ARCHIVE_OK) {
        return ARCLET_OUT_OF_MEMORY;
    }
    // libarchive refuses an empty passphrase; an archive that needs one then fails at reading.
    if (*password != '\0' && archive_read_add_passphrase(archive_.get(), password) != ARCHIVE_OK) {
        return ARCLET_OUT_OF_MEMORY;
    }
    if (archive_read_open_filename(archive_.get(), path.c_str(), kOpenBlockSize) != ARCHIVE_OK) {
        return archive_errno(archive_.get()) == ENOMEM ? ARCLET_OUT_OF_MEMORY : ARCLET_CANNOT_OPEN;
    }
    return ARCLET_OK;
}

// Folder entries carry no content; the first entry that is not a folder is the one read.
int FirstEntryReader::findFirstFile() {
    for (;;) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(archive_.get(), &entry);
        if (status == ARCHIVE_EOF) {
            return ARCLET_NO_ENTRY;
        }
        // A warning here only concerns the entry's name (its characters in this locale).
        if (status < ARCHIVE_WARN) {
            return ARCLET_CANNOT_OPEN;
        }
        if (archive_entry_filetype(entry) == AE_IFDIR) {
            continue;
        }
        if (archive_entry_size_is_set(entry)) {
            declaredSize_ = archive_entry_size(entry);
            if (declaredSize_ < 0 ||
                static_cast<unsigned long long>(declaredSize_) > ARCLET_MAX_ENTRY_SIZE) {
                return ARCLET_TOO_LARGE;
            }
        }
        return ARCLET_OK;
    }
}

// Reads until libarchive reports the end of the entry: only that last call has checked the CRC
// and the AES authentication code, so every status up to it counts, warnings included.
int FirstEntryReader::readData() {
    const size_t firstCapacity =
        declaredSize_ >= 0 ? static_cast<size_t>(declaredSize_) + 2 : kFirstChunk;
    if (!reserve(firstCapacity)) {
        return ARCLET_OUT_OF_MEMORY;
    }
    for (;;) {
        if (room() == 0 && !reserve(std::min(capacity_ * 2, kCapacityLimit))) {
            return ARCLET_OUT_OF_MEMORY;
        }
        const la_ssize_t count = archive_read_data(archive_.get(), data_.get() + size_, room());
        if (count == 0) {
            break;
        }
        if (count < 0) {
            return dataFailure();
        }
        size_ += static_cast<size_t>(count);
        if (size_ > ARCLET_MAX_ENTRY_SIZE) {
            return ARCLET_TOO_LARGE;
        }
    }
    data_.get()[size_] = '\0';
    return ARCLET_OK;
}

int FirstEntryReader::dataFailure() const {
    return archive_errno(archive_.get()) == ENOMEM ? ARCLET_OUT_OF_MEMORY : ARCLET_BAD_DATA;
}

bool FirstEntryReader::reserve(size_t capacity) {
    if (capacity <= capacity_) {
        return capacity_ > size_ + 1;
    }
    char* grown = data_ ? static_cast<char*>(std::realloc(data_.get(), capacity))
                        : static_cast<char*>(HugePages::allocate(capacity));
    if (!grown) {
        return false;
    }
    data_.release();
    data_.reset(grown);
    capacity_ = capacity;
    if (capacity_ >= HugePages::worthFrom) {
        HugePages::prefer(grown + size_, capacity_ - size_);
    }
    return true;
}

}  // namespace arclet
