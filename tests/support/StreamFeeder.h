#pragma once

#include "tests/support/ToneMp3.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <optional>
#include <thread>

// Feeds one Icecast mount with a live tone, as a station's encoder does: a source client on its
// own thread sends MP3 at 128 kbps in real time over an HTTP PUT. It sends no metadata of its
// own, so every title listeners get was set through the server's admin interface.
class StreamFeeder {
public:
    enum class Format { Mp3 };

    // With `otherHz`, setOtherTone() switches to a second tone (another song).
    StreamFeeder(int port, QByteArray password, QString mount, Format format = Format::Mp3,
                 int frequencyHz = 440, int otherHz = 0);
    // Feeds `tone` instead (ToneMp3::clock(), for one), and `other` after setOtherTone(true).
    StreamFeeder(int port, QByteArray password, QString mount, ToneMp3 tone,
                 std::optional<ToneMp3> other = std::nullopt);
    ~StreamFeeder();
    StreamFeeder(const StreamFeeder&) = delete;
    StreamFeeder& operator=(const StreamFeeder&) = delete;

    void start();
    void stop();
    bool running() const;
    void setOtherTone(bool on) { useOther_ = on; }
    // MP3 frames sent since the start (the source's burst included): its clock.
    std::uint64_t framesSent() const { return sent_; }

private:
    void feed();
    bool sendAll(int socket, const char* data, std::size_t size) const;

    int port_;
    QByteArray password_;
    QString mount_;
    ToneMp3 tone_;
    std::optional<ToneMp3> other_;
    std::atomic<bool> useOther_{false};
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};
    std::atomic<std::uint64_t> sent_{0};
};
