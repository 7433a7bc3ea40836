/*
 * Keeps the newest stretch of a byte stream in a ring file, with two lists in memory that date its
 * bytes and mark where its metadata changes. append() writes the bytes first, then moves end_ and
 * drops what is too old; read() serves only offsets from oldest_ up to end_. One mutex guards the
 * offsets, both lists and the shared file position, and grown_ wakes readers waiting for data or
 * for close().
 */
#include "playback/LiveBuffer.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {
// 320 kbps: the highest rate stations send MP3 at.
constexpr std::uint64_t kMaxBytesPerSecond = 40000;
constexpr std::uint64_t kSlackBytes = 65536;
// Arrivals closer together than this share one entry of the time index.
constexpr auto kArrivalStep = std::chrono::milliseconds(100);
}  // namespace

LiveBuffer::LiveBuffer(const QString& path, std::uint64_t capacityBytes,
                       std::chrono::milliseconds keep)
    : capacity_(std::max<std::uint64_t>(capacityBytes, 1)), keep_(keep), file_(path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!file_.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        return;
    }
    file_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

LiveBuffer::~LiveBuffer() {
    close();
    if (file_.isOpen()) {
        file_.remove();
    }
}

bool LiveBuffer::isOpen() const {
    return file_.isOpen();
}

std::uint64_t LiveBuffer::capacityFor(int minutes) {
    // Ten minutes give 10 * 60 * 40000 + 65536 = 24065536 bytes. A negative count is taken as 0,
    // which leaves the slack alone.
    return std::uint64_t(std::max(minutes, 0)) * 60 * kMaxBytesPerSecond + kSlackBytes;
}

void LiveBuffer::append(const char* data, std::size_t size) {
    if (size == 0 || !file_.isOpen()) {
        return;
    }
    // A piece larger than the ring keeps only its tail.
    if (size > capacity_) {
        const std::size_t skipped = size - std::size_t(capacity_);
        std::lock_guard lock(mutex_);
        end_ += skipped;
        data += skipped;
        size -= skipped;
    }
    // The bytes go into the file before end_ moves past them, so no reader is let at a part still
    // being written.
    writeRing(data, size);
    {
        std::lock_guard lock(mutex_);
        end_ += size;
        const auto now = Clock::now();
        // A piece that comes within 100 ms of the last entry gets none of its own and takes that
        // entry's time.
        if (arrivals_.empty() || now - arrivals_.back().at >= kArrivalStep) {
            arrivals_.push_back({end_ - size, now});
        }
        dropExpired();
    }
    grown_.notify_all();
}

// Only the receiving side writes, and only to bytes no reader may still ask for once end_ moves
// past them; the file position is shared, so the lock covers it.
void LiveBuffer::writeRing(const char* data, std::size_t size) {
    std::lock_guard lock(mutex_);
    // Bytes about to be overwritten are no longer readable.
    if (end_ + size > oldest_ + capacity_) {
        oldest_ = end_ + size - capacity_;
    }
    // A piece may wrap: with a capacity of 1000, end_ at 950 and 100 bytes to write, oldest_
    // becomes at least 50, 50 bytes go to position 950 and the other 50 to position 0.
    std::uint64_t at = end_ % capacity_;
    while (size > 0) {
        const std::size_t piece = std::size_t(std::min<std::uint64_t>(size, capacity_ - at));
        file_.seek(qint64(at));
        file_.write(data, qint64(piece));
        data += piece;
        size -= piece;
        at = 0;
    }
}

void LiveBuffer::dropExpired() {
    const auto limit = Clock::now() - keep_;
    // An entry stands for the bytes up to the next one.
    while (!arrivals_.empty() && arrivals_.front().at <= limit) {
        arrivals_.pop_front();
        // With no entry left, everything up to end_ has expired. This runs only from append(), so
        // nothing expires while no data arrives.
        oldest_ = std::max(oldest_, arrivals_.empty() ? end_ : arrivals_.front().offset);
    }
    if (end_ > capacity_) {
        oldest_ = std::max(oldest_, end_ - capacity_);
    }
    // The change in force at oldest_ stays: it names what plays there.
    while (changes_.size() > 1 && changes_[1].offset <= oldest_) {
        changes_.pop_front();
    }
}

void LiveBuffer::setMetadata(const QByteArray& metadata) {
    std::lock_guard lock(mutex_);
    if (!changes_.empty() && changes_.back().metadata == metadata) {
        return;
    }
    if (changes_.empty()) {
        // A station's first metadata names what it sent before, too.
        changes_.push_back({oldest_, metadata});
        return;
    }
    // No byte arrived under the last text, so it is replaced; the offsets in changes_ thus keep
    // rising strictly.
    if (changes_.back().offset == end_) {
        changes_.back().metadata = metadata;
        return;
    }
    changes_.push_back({end_, metadata});
}

void LiveBuffer::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    grown_.notify_all();
}

std::size_t LiveBuffer::read(std::uint64_t offset, char* out, std::size_t max) const {
    std::lock_guard lock(mutex_);
    if (offset < oldest_ || offset >= end_) {
        return 0;
    }
    std::size_t size = std::size_t(std::min<std::uint64_t>(max, end_ - offset));
    const std::uint64_t at = offset % capacity_;
    // A read stops where the file wraps, so it may return less than is available; the caller asks
    // again from the offset it reached. 0 means an offset outside the kept range or a failed read.
    size = std::size_t(std::min<std::uint64_t>(size, capacity_ - at));  // up to the ring's end
    file_.seek(qint64(at));
    const qint64 got = file_.read(out, qint64(size));
    return got > 0 ? std::size_t(got) : 0;
}

bool LiveBuffer::waitBeyond(std::uint64_t offset, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    grown_.wait_for(lock, timeout, [&] { return end_ > offset || closed_; });
    // Data left over after close() still counts, so a reader can drain the buffer before it sees
    // false.
    return end_ > offset;
}

bool LiveBuffer::hasMetadata() const {
    std::lock_guard lock(mutex_);
    return !changes_.empty();
}

std::uint64_t LiveBuffer::oldest() const {
    std::lock_guard lock(mutex_);
    return oldest_;
}

std::uint64_t LiveBuffer::end() const {
    std::lock_guard lock(mutex_);
    return end_;
}

QByteArray LiveBuffer::metadataAt(std::uint64_t offset, std::uint64_t* nextChange) const {
    std::lock_guard lock(mutex_);
    QByteArray current;
    *nextChange = end_;
    // With changes at 0 and 500, offset 200 gives the first text and 500 as the next change;
    // offset 700 gives the second text and end_. An offset before the first change gives an empty
    // text.
    for (const Change& change : changes_) {
        if (change.offset > offset) {
            *nextChange = change.offset;
            break;
        }
        current = change.metadata;
    }
    return current;
}

std::int64_t LiveBuffer::metadataChangeAtOrBefore(std::uint64_t offset) const {
    std::lock_guard lock(mutex_);
    std::int64_t found = -1;
    for (const Change& change : changes_) {
        if (change.offset > offset) {
            break;
        }
        // dropExpired() keeps the change in force at oldest_ even when it began earlier; its first
        // byte is gone, so it is not reported.
        if (change.offset >= oldest_) {
            found = std::int64_t(change.offset);
        }
    }
    return found;
}

std::chrono::milliseconds LiveBuffer::ageOf(std::uint64_t offset) const {
    std::lock_guard lock(mutex_);
    // Finds the first entry that starts beyond `offset`; the one before it covers the byte.
    const auto arrived =
        std::upper_bound(arrivals_.begin(), arrivals_.end(), offset,
                         [](std::uint64_t o, const Arrival& a) { return o < a.offset; });
    if (arrived == arrivals_.begin() || offset >= end_) {
        return std::chrono::milliseconds(0);
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() -
                                                                 std::prev(arrived)->at);
}

std::uint64_t LiveBuffer::offsetAged(std::chrono::milliseconds age) const {
    std::lock_guard lock(mutex_);
    const auto at = Clock::now() - age;
    for (auto it = arrivals_.rbegin(); it != arrivals_.rend(); ++it) {
        if (it->at <= at) {
            // Entries leave the list by age only, so one may start at bytes the capacity has
            // already pushed out; the result is then raised to oldest_.
            return std::max(it->offset, oldest_);
        }
    }
    return oldest_;
}
