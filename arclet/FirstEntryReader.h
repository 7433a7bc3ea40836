#pragma once

#include <cstdlib>
#include <memory>
#include <string>

struct archive;

namespace arclet {

// Reads the first file entry of one zip archive into a malloc'd buffer with a trailing NUL.
// One reader serves one call: it owns its libarchive handle, so calls on different threads share
// nothing.
class FirstEntryReader {
public:
    FirstEntryReader();
    ~FirstEntryReader();
    FirstEntryReader(const FirstEntryReader&) = delete;
    FirstEntryReader& operator=(const FirstEntryReader&) = delete;

    // Returns an ArcletStatus value. On success the entry is held until release().
    int read(const std::string& path, const char* password);

    size_t size() const { return size_; }
    // Hands the buffer (size() bytes + NUL) to the caller, who frees it with std::free.
    char* release() { return data_.release(); }

private:
    struct ArchiveFree {
        void operator()(archive* handle) const;
    };
    struct MallocFree {
        void operator()(char* bytes) const { std::free(bytes); }
    };

    int open(const std::string& path, const char* password);
    int findFirstFile();
    int readData();
    int dataFailure() const;
    size_t room() const { return capacity_ - size_ - 1; }  // keeps one byte for the NUL
    bool reserve(size_t capacity);

    std::unique_ptr<archive, ArchiveFree> archive_;
    std::unique_ptr<char, MallocFree> data_;
    size_t size_ = 0;
    size_t capacity_ = 0;
    long long declaredSize_ = -1;
};

}  // namespace arclet
