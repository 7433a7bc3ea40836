#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

// The last minutes of a station's stream as received: its encoded audio in a ring file of fixed
// capacity and, in memory, where its title changes fall and when each part arrived. The
// receiving side appends at the end; the playing side reads behind it, at any offset still kept.
//
// Offsets count every byte appended since the buffer was made, so they never repeat; byte `o`
// lives at `o % capacity` of the file. Bytes older than the time limit, or pushed out by the
// capacity, are gone: oldest() moves past them. The file never grows beyond the capacity, so even
// a crash leaves a bounded file behind (the next buffer reuses and truncates it); it is removed
// when the buffer goes. Any thread; readers may wait for new data.
class LiveBuffer {
public:
    // `capacityBytes` of the ring file, bytes kept at most `keep` after they arrived.
    LiveBuffer(const QString& path, std::uint64_t capacityBytes, std::chrono::milliseconds keep);
    ~LiveBuffer();
    LiveBuffer(const LiveBuffer&) = delete;
    LiveBuffer& operator=(const LiveBuffer&) = delete;

    // False when the file could not be made; nothing is kept then.
    bool isOpen() const;
    // The capacity for `minutes` of a stream of up to 320 kbps, plus one block of slack.
    static std::uint64_t capacityFor(int minutes);

    // Receiving side. `metadata` is a station's metadata text ("StreamTitle='...';") that holds
    // from the current end on; the same text again changes nothing.
    void append(const char* data, std::size_t size);
    void setMetadata(const QByteArray& metadata);
    // Wakes every reader: no more data will come.
    void close();

    // Playing side. Copies up to `max` bytes from `offset` (which must lie in [oldest, end]).
    std::size_t read(std::uint64_t offset, char* out, std::size_t max) const;
    // Waits at most `timeout` until data beyond `offset` exists or the buffer is closed; true
    // when there is data.
    bool waitBeyond(std::uint64_t offset, std::chrono::milliseconds timeout) const;
    bool hasMetadata() const;  // a metadata text arrived
    std::uint64_t oldest() const;
    std::uint64_t end() const;
    // The metadata in force at `offset`, and the offset of the next change after it (end() when
    // none is known yet).
    QByteArray metadataAt(std::uint64_t offset, std::uint64_t* nextChange) const;
    // The offset of the newest metadata change at or before `offset` that is still kept;
    // -1 when none is.
    std::int64_t metadataChangeAtOrBefore(std::uint64_t offset) const;
    // How long ago byte `offset` arrived (0 for the end).
    std::chrono::milliseconds ageOf(std::uint64_t offset) const;
    // The offset that arrived `age` ago, clamped to what is kept.
    std::uint64_t offsetAged(std::chrono::milliseconds age) const;

private:
    using Clock = std::chrono::steady_clock;
    struct Arrival {
        std::uint64_t offset;
        Clock::time_point at;
    };
    struct Change {
        std::uint64_t offset;
        QByteArray metadata;
    };
    void writeRing(const char* data, std::size_t size);
    void dropExpired();  // caller holds mutex_

    std::uint64_t capacity_;
    std::chrono::milliseconds keep_;
    mutable QFile file_;
    mutable std::mutex mutex_;
    mutable std::condition_variable grown_;
    std::uint64_t oldest_ = 0, end_ = 0;
    bool closed_ = false;
    std::deque<Arrival> arrivals_;  // one entry per append, at most a few a second
    std::deque<Change> changes_;
};
