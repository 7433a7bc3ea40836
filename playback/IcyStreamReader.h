#pragma once

#include <QByteArray>

#include <cstddef>
#include <functional>

// Splits a received ICY stream (audio with a metadata block after every `interval` bytes: one
// length byte, then 16 bytes per unit of text padded with zeros) into its audio and its metadata
// texts, across reads of any size. An interval of 0 means a stream without metadata: all of it
// is audio.
class IcyStreamReader {
public:
    using AudioSink = std::function<void(const char* data, std::size_t size)>;
    using MetadataSink = std::function<void(const QByteArray& metadata)>;

    IcyStreamReader(AudioSink audio, MetadataSink metadata);
    // A new connection: its framing starts afresh.
    void restart(int interval);
    void feed(const char* data, std::size_t size);

private:
    AudioSink audio_;
    MetadataSink metadata_;
    int interval_ = 0;
    std::size_t untilBlock_ = 0;  // audio bytes before the next length byte
    std::size_t blockLeft_ = 0;   // metadata bytes still to come in this block
    bool inBlock_ = false;
    QByteArray block_;
};
